#pragma once

// The result codes every operation of the communication server writes into its last argument.

namespace qelcom
{

inline constexpr long kResultSuccess = 0;
inline constexpr long kResultBusy = 1;
inline constexpr long kResultInvalidParameter = 2;
inline constexpr long kResultHandshakeFailed = 3;
inline constexpr long kResultInternalError = 4;
inline constexpr long kResultWrongReply = 5;
inline constexpr long kResultTimeout = 6;
inline constexpr long kResultDefinitionConflict = 7;
// CloseQelCom of a batch-family link whose changed cache entries stay unsent.
inline constexpr long kResultChangesUnsent = 8;
// CloseQelCom of a batch-family link whose download went out but whose telephone/broadcast keys were not
// read back (the user declined, or the panel's upload carries none): sent, not confirmed.
inline constexpr long kResultDownloadUnchecked = 9;
inline constexpr long kResultPortUnusable = 10;
inline constexpr long kResultNotSupported = 255;

// The text of a result code as the prompts show it (UTF-8); any code not listed gives the text of 255.
const char* ResultText(long code);

} // namespace qelcom
