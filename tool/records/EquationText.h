// The text forms of a linkage equation, as pure functions.
//
// RealContent (the panel's text): the condition part (8-character device codes, each followed by "+",
// "x" or the end of the part), one relation mark ("=", "==", "=x", "==x") and the action part (10-character codes back to back: the device code and a 2-digit delay). Characters 7-8
// of a code are the device type; an action code of type "37" is a gas device.
//
// An upper-case "X" (no code character) is the operator or mark letter "x": every routine below reads a
// text through ReadLetters, so the check, the layout and the upload agree on what a text says.
//
// Content (the stored and displayed layout): the equation number (3 digits, 4 in the 4600 family), a
// Tab, then every token followed by a Tab, with a one-space token between two action codes.
//
// While a text is walked, its marks are held in internal markers found by their first character:
// "==x" -> "!-", "==" -> "-", "=x" -> "!=" (replaced in this order; "=" stays). On the way back "|"
// becomes "x", "!=" "=x", "!-" "==x" and "-" "==".
#pragma once

#include <QString>
#include <optional>

namespace EquationText
{

inline constexpr int kConditionCodeLength = 8;
inline constexpr int kActionCodeLength = 10;
// Characters the column Content holds; the rest of a longer text goes to contentadd.
inline constexpr int kContentColumnLength = 255;
// Action-code characters 7-8 of the gas device.
inline constexpr char kGasDeviceType[] = "37";

// `text` with every "X" written "x", as the panels read it.
QString ReadLetters(const QString& text);

// The marks written as internal markers, and back.
QString ToInternalMarks(const QString& text);
QString FromInternalMarks(const QString& text);

// True when `text` is a well-formed RealContent that names at least one condition device and at least
// one action device, with no operator left after its last condition code. `text` comes back with "X" written "x" and its marks in
// internal markers.
bool CheckEquationOk(QString& text);

// True when `text` is a well-formed RealContent, as a panel may hold it: either part may be empty and
// an operator may follow the last condition code. What the project holds as a panel gave it; `text`
// is not changed.
bool IsWellFormed(const QString& text);

// The devices, condition and action codes together, that `text` names when it passes CheckEquationOk
// (on a copy); nullopt when it does not.
std::optional<int> DeviceCount(const QString& text);

// True when `text` passes CheckEquationOk (on a copy) and names at most `maxDevices` devices, condition
// and action codes together: what a panel's formula holds.
bool FitsFormula(const QString& text, int maxDevices);

// The layout walk over a text whose marks are internal markers: every token followed by a Tab, an
// action token also by a space and a Tab. With `walkPastEnd` the walk takes one more position past
// the end (one more, empty token). `gasFound` is set when an action token has type "37". No cut.
QString WalkTokens(const QString& marked, bool walkPastEnd, bool* gasFound = nullptr);

// The tokens of a RealContent laid out as in Content, without the number: "X" read as "x", the layout
// walk, the last 3 characters cut (a shorter result is empty), the marks written back.
QString GetContentFromRealContent(const QString& text, bool* gasFound = nullptr);

// True when an action code of the RealContent `text`, any of them whatever characters the others hold,
// has the gas type "37" (as the layout walk finds it): the kind the text gives an equation where the
// panel keeps gas formulas apart.
bool NamesGasDevice(const QString& text);

// The Content of an uploaded text: "X" read as "x", the number in `numberDigits` digits and a Tab, the
// layout walk (one position past the end with `walkPastEnd`), the last 3 (past-end walk: 4)
// characters cut, the marks written back, trailing blanks dropped (the past-end walk ends the last
// action code with a Tab, as the list editor of its family writes it). An empty text gives an empty
// Content.
QString LayoutUploaded(
    const QString& text, int equationId, int numberDigits, bool walkPastEnd, bool* gasFound = nullptr);

// How a stored Content begins, as the list and every reading of its text take it apart. The program
// writes the number (of its family's width) and a Tab before the tokens; a Content stored otherwise is
// read as it stands: a first field shorter than a device code before a Tab is a damaged number and is
// passed over, any other first field is the first token. No stored form glues the number to the first
// code without a Tab.
struct StoredNumber {
    std::optional<int> number; // the number a Content of the written form is stored under
    qsizetype textStart = 0; // where the tokens begin (at the Tab before them, when there is one)
};
StoredNumber SplitStoredNumber(const QString& content, int numberDigits);

// The RealContent of a stored Content, as the list shows it: every Tab and space removed, the number
// (SplitStoredNumber) left out, so that no device code is cut whatever form the Content has. What the
// check, the dialog, the downloads, the compares and the exports read.
QString GetRealContent(const QString& content, int numberDigits);

// True when characters 7-8 of an action code are "37".
bool IsGasActionCode(const QString& actionCode);

// True when `text` holds the letter "G" or "S" (either case): a group or special term, which cannot be
// sent to a panel that takes device codes as digits.
bool NamesGroupOrSpecialTerm(const QString& text);
// Why such a term is refused where it is typed or imported.
QString GroupOrSpecialTermRefusal();

// A Content as the two columns keep it: the first 255 characters and the rest.
struct StoredContent {
    QString content;
    QString contentadd;
};
StoredContent SplitForStorage(const QString& text);

} // namespace EquationText
