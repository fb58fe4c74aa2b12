// Names and descriptions that go to a panel travel in the panels' code page (GBK). A character outside
// it cannot reach a panel (it would arrive as "?", and the communication server refuses such a text),
// so the tool refuses it where it is typed or taken in, with a message naming the character. A text a
// panel sends back fills its fixed-width field with blanks or zeros; the tool keeps it without them.
#pragma once

#include <QString>

namespace PanelText
{

// The first character of `text` the code page cannot hold (a surrogate pair stays whole, an unpaired
// surrogate is a character of its own); empty when every character fits.
QString FirstUnencodable(const QString& text);

// `text` without the characters the code page cannot hold.
QString WithoutUnencodable(const QString& text);

// The message that names the refused character: "字符“😀”(U+1F600)不能下载到控制器: 控制器的字符集中没有它".
QString RefusalMessage(const QString& character);

// The message-window line that names the characters a paste or a drop brought into a box and the box
// dropped, as typing could not put them there: "粘贴的文字中有不能输入的字符，没有被接受: 制表符(U+0009)、换行符(U+000A)".
QString DroppedCharactersLine(const QString& dropped);

// The check where a name or description is typed or taken in: true when every character fits;
// otherwise shows RefusalMessage for the first character that does not (one message box) and answers
// false, so that the caller keeps its text as it was (or takes WithoutUnencodable of it).
bool Accept(const QString& text);

// The longest start of `text` that a panel field of `bytes` bytes of the code page holds (whole
// characters only: a Chinese character takes two bytes, a letter, digit or sign one).
QString CutToBytes(const QString& text, int bytes);

// A text read from a panel without the padding of its fixed-width field: trailing blanks and NULs.
// Leading blanks and blanks inside the text are the user's and stay.
QString WithoutPadding(const QString& text);

} // namespace PanelText
