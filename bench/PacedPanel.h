// The panel side of a transfer benchmark held to a wire rate: each character reaches the panel no sooner
// than the line could carry it, and each of its answers takes a character's time too. Also the
// benchmarks' "--name value" option reader.
#pragma once

#include "FamilyPanel.h"
#include "SimPanel.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace bench
{

using Clock = std::chrono::steady_clock;

// The time one character takes on a line of `baud` with `bitsPerChar` bits a character.
inline Clock::duration CharTime(double bitsPerChar, double baud)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bitsPerChar / baud));
}

// Holds every character to the wire rate: the line is busy for one character's time per character, in
// either direction.
class WireRate
{
public:
    explicit WireRate(Clock::duration charTime)
        : m_charTime(charTime)
    {
    }
    void Pass()
    {
        const Clock::time_point now = Clock::now();
        m_free = (m_free > now ? m_free : now) + m_charTime;
        while (Clock::now() < m_free)
            std::this_thread::yield();
        ++m_chars;
    }
    long Chars() const { return m_chars; }

private:
    Clock::duration m_charTime;
    Clock::time_point m_free {};
    long m_chars = 0;
};

class PacedLine final : public panelsim::PanelLine
{
public:
    PacedLine(panelsim::PanelLine& line, WireRate& wire)
        : m_line(line)
        , m_wire(wire)
    {
    }
    void Send(uint8_t byte, serial::Parity parity) override
    {
        m_wire.Pass();
        m_line.Send(byte, parity);
    }
    using PanelLine::Send;

private:
    panelsim::PanelLine& m_line;
    WireRate& m_wire;
};

class PacedPanel final : public panelsim::FamilyPanel
{
public:
    PacedPanel(std::unique_ptr<panelsim::FamilyPanel> inner, WireRate& wire)
        : m_inner(std::move(inner))
        , m_wire(wire)
    {
    }
    void OnChar(const serial::SimChar& c, panelsim::SimPanel& panel, panelsim::PanelLine& line) override
    {
        m_wire.Pass();
        ++m_received;
        if (c.ninthBit())
            ++m_addressed;
        PacedLine paced(line, m_wire);
        m_inner->OnChar(c, panel, paced);
    }
    // Characters the panel received, and those of them sent with the ninth bit set (address bytes).
    long Received() const { return m_received; }
    long Addressed() const { return m_addressed; }

private:
    std::unique_ptr<panelsim::FamilyPanel> m_inner;
    WireRate& m_wire;
    long m_received = 0;
    long m_addressed = 0;
};

// The integer after "--name" on the command line, or `fallback`.
inline int Option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

} // namespace bench
