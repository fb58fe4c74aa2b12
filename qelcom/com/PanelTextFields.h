// What a panel keeps of a description the server sends it: the text fields of the frames, shared by
// the server, which fills them, and its clients, which tell the user what a panel holds.
#pragma once

#include <cstddef>

namespace qelcom::fields
{

// The packed panel text of the serial frames (every family but the batch transfer): 7 characters.
inline constexpr std::size_t kPackedTextChars = 7;
// The description of a batch-transfer record (the 4600 family): 20 bytes of the panels' code page.
inline constexpr std::size_t kBatchDescriptionBytes = 20;

} // namespace qelcom::fields
