/*
 * Feed cuts the byte stream into tags, carrying one split between chunks over in m_partial, and
 * hands each to tag(), which tracks the open row and counts it at its end tag. Damage is final:
 * once set, every later Feed returns false and Finish gives no count. Finish is meant for after
 * the last chunk, since it judges the state the stream stopped in.
 */
#include "SheetRowScan.h"

#include <climits>
#include <cstring>
#include <string_view>

namespace
{
// No tag of a sheet comes near this; a longer one means the XML is not a sheet.
constexpr std::size_t kLongestTag = 64 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of the attribute `name` in a tag's attributes, or nullopt.
std::optional<std::string_view> attribute(std::string_view attrs, std::string_view name)
{
    // Walks name="value" pairs from left to right, with either quote character; a name without a
    // quoted value ends the search with nullopt, even if the wanted attribute comes later.
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (isBlank(attrs[i]) || attrs[i] == '/'))
            ++i;
        const std::size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !isBlank(attrs[i]))
            ++i;
        const std::string_view attrName = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && (isBlank(attrs[i]) || attrs[i] == '='))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return std::nullopt;
        const char quote = attrs[i++];
        const std::size_t valueStart = i;
        while (i < attrs.size() && attrs[i] != quote)
            ++i;
        if (attrName == name)
            return attrs.substr(valueStart, i - valueStart);
        ++i;
    }
    return std::nullopt;
}

// A row number: decimal digits only, at least 1; nullopt otherwise.
std::optional<int> rowNumber(std::string_view text)
{
    // Ten digits hold INT_MAX and cannot overflow the long long sum; the range check below then
    // rejects what an int cannot hold.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > INT_MAX)
        return std::nullopt;
    return static_cast<int>(n);
}
} // namespace

bool SheetRowScan::Feed(std::span<const char> bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (m_damaged || p == end)
        return !m_damaged;
    if (m_inPartial) {
        const char* gt = static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
        // A chunk ending in <row r="1 followed by one starting with 2"> is joined here to row
        // r="12" before it is parsed.
        m_partial.append(p, gt ? gt : end);
        if (m_partial.size() > kLongestTag)
            m_damaged = true;
        if (!gt || m_damaged)
            return !m_damaged;
        m_inPartial = false;
        tag(m_partial.data(), m_partial.data() + m_partial.size());
        m_partial.clear();
        p = gt + 1;
    }
    while (p < end && !m_damaged) {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        // Text matters only after the end tag; within the sheet it is skipped unread.
        if (m_ended)
            trailing(p, lt ? lt : end);
        if (!lt)
            break;
        const char* gt = static_cast<const char*>(std::memchr(lt + 1, '>', static_cast<std::size_t>(end - lt - 1)));
        if (!gt) {
            m_partial.assign(lt + 1, end);
            m_inPartial = true;
            if (m_partial.size() > kLongestTag)
                m_damaged = true;
            break;
        }
        if (static_cast<std::size_t>(gt - lt - 1) > kLongestTag) {
            m_damaged = true;
            break;
        }
        tag(lt + 1, gt);
        p = gt + 1;
    }
    return !m_damaged;
}

std::optional<SheetRowScan::Count> SheetRowScan::Finish() const
{
    // An unfinished tag, an open row or a missing end tag each mean the XML was cut short, so a
    // partial count is not given out.
    if (m_damaged || m_inPartial || m_inRow || !m_ended)
        return std::nullopt;
    return m_count;
}

void SheetRowScan::tag(const char* begin, const char* end)
{
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    // Declarations, comments and processing instructions hold no rows.
    if (text.empty() || text.front() == '?' || text.front() == '!')
        return;
    const bool closing = text.front() == '/';
    const bool empty = text.back() == '/';
    std::size_t nameEnd = closing ? 1 : 0;
    while (nameEnd < text.size() && !isBlank(text[nameEnd]) && text[nameEnd] != '/')
        ++nameEnd;
    std::string_view name = text.substr(closing ? 1 : 0, nameEnd - (closing ? 1 : 0));
    // A namespace prefix is dropped, so x:row is treated as row.
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    // Any further element tag clears the flag again; comments and processing instructions returned
    // above and leave it as it is.
    m_ended = closing && name == "worksheet";

    if (name == "row") {
        if (closing) {
            if (m_inRow && m_rowHasValue) {
                ++m_count.rows;
                m_count.lastRow = m_row;
            }
            m_inRow = false;
            return;
        }
        if (m_inRow) {
            m_damaged = true; // a row inside a row
            return;
        }
        const std::optional<std::string_view> r = attribute(text.substr(nameEnd), "r");
        const std::optional<int> number = r ? rowNumber(*r) : std::nullopt;
        // After row 3, r="5" gives 5; a following r="2" does not go down the sheet, so that row
        // becomes 6, as does one without a usable r.
        m_row = number && *number > m_row ? *number : m_row + 1;
        // A self-closed row has no end tag to wait for: it advances the row number but is never
        // counted.
        m_inRow = !empty;
        // An empty <v/> does not reach this branch, so a row holding nothing else stays uncounted.
        m_rowHasValue = false;
    } else if (m_inRow && !closing && !empty && (name == "v" || name == "is")) {
        m_rowHasValue = true;
    }
}

void SheetRowScan::trailing(const char* begin, const char* end)
{
    for (const char* c = begin; c < end; ++c)
        if (!isBlank(*c)) {
            m_ended = false;
            return;
        }
}
