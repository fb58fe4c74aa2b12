/*
 * Packs a byte and its ninth bit into a data and flags pair; since only the bit travels, 0x07 sent
 * with Even parity reads back as Mark.
 */
#include "SimLine.h"

namespace serial
{

Parity SimChar::parity() const
{
    if (noParity())
        return Parity::None;
    return ninthBit() ? Parity::Mark : Parity::Space;
}

SimChar EncodeSimChar(uint8_t byte, Parity parity)
{
    SimChar c;
    c.data = byte;
    if (parity == Parity::None)
        c.flags = kSimFlagNoParity;
    else if (NinthBit(byte, parity))
        c.flags = kSimFlagNinthBit;
    return c;
}

std::array<uint8_t, kSimCharSize> SimCharBytes(const SimChar& c)
{
    return { c.data, c.flags };
}

} // namespace serial
