#include "IniFile.h"

#include "Gbk.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ini
{

namespace fs = std::filesystem;

namespace
{

    constexpr char kSectionOpen = '[';
    constexpr char kSectionClose = ']';
    constexpr char kAssign = '=';
    constexpr char kComment = ';';
    constexpr char kCarriageReturn = '\r';
    constexpr char kLineFeed = '\n';
    constexpr std::string_view kBlanks = " \t";
    constexpr std::string_view kCrLf = "\r\n";
    constexpr std::string_view kLf = "\n";
    constexpr const char* kTemporarySuffix = ".XXXXXX";
    constexpr std::size_t kReadBlockSize = 16 * 1024;
    constexpr mode_t kNewFileMode = 0666; // narrowed by the process's umask

    std::string_view Trim(std::string_view text)
    {
        const std::size_t first = text.find_first_not_of(kBlanks);
        if (first == std::string_view::npos)
            return {};
        const std::size_t last = text.find_last_not_of(kBlanks);
        return text.substr(first, last - first + 1);
    }

    bool IsAsciiUpper(unsigned char c)
    {
        return c >= 'A' && c <= 'Z';
    }
    unsigned char FoldAscii(unsigned char c)
    {
        return IsAsciiUpper(c) ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    }

    // Length of the GBK character at text[i] (a lead byte takes its trail byte with it).
    std::size_t CharLength(std::string_view text, std::size_t i)
    {
        if (codepage::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()
            && codepage::IsGbkTrailByte(static_cast<unsigned char>(text[i + 1])))
            return 2;
        return 1;
    }

    // Equal GBK names, ASCII letters compared without case. Trail bytes of double-byte
    // characters are compared exactly (they can look like ASCII letters).
    bool SameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        std::size_t i = 0;
        while (i < a.size()) {
            const std::size_t length = CharLength(a, i);
            if (length != CharLength(b, i))
                return false;
            if (length == 1) {
                if (FoldAscii(static_cast<unsigned char>(a[i]))
                    != FoldAscii(static_cast<unsigned char>(b[i])))
                    return false;
            } else if (a.substr(i, length) != b.substr(i, length)) {
                return false;
            }
            i += length;
        }
        return true;
    }

    // Position of the first ']' that is a character of its own (not a trail byte).
    std::size_t FindSectionClose(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
            if (text[i] == kSectionClose)
                return i;
        }
        return std::string_view::npos;
    }

    enum class LineKind { Other, Section, Entry };

    // One line of the file: where it is, and what it holds.
    struct Line {
        std::size_t start = 0; // first byte
        std::size_t contentEnd = 0; // end of the text, before the line break
        std::size_t end = 0; // after the line break
        LineKind kind = LineKind::Other;
        std::string_view name; // section name or key, trimmed
        std::size_t valueStart = 0; // entries: first byte of the value (after '=' and blanks)
    };

    std::vector<Line> SplitLines(std::string_view text)
    {
        std::vector<Line> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            Line line;
            line.start = start;
            const std::size_t feed = text.find(kLineFeed, start);
            line.end = feed == std::string_view::npos ? text.size() : feed + 1;
            line.contentEnd = feed == std::string_view::npos ? text.size() : feed;
            if (line.contentEnd > start && text[line.contentEnd - 1] == kCarriageReturn)
                --line.contentEnd;
            const std::string_view content = text.substr(start, line.contentEnd - start);
            const std::string_view trimmed = Trim(content);
            if (trimmed.empty() || trimmed.front() == kComment) {
                line.kind = LineKind::Other;
            } else if (trimmed.front() == kSectionOpen) {
                line.kind = LineKind::Section;
                const std::string_view inner = trimmed.substr(1);
                line.name = Trim(inner.substr(0, FindSectionClose(inner)));
            } else if (const std::size_t assign = content.find(kAssign); assign != std::string_view::npos) {
                line.kind = LineKind::Entry;
                line.name = Trim(content.substr(0, assign));
                const std::size_t valueOffset = content.find_first_not_of(kBlanks, assign + 1);
                line.valueStart
                    = start + (valueOffset == std::string_view::npos ? content.size() : valueOffset);
            }
            lines.push_back(line);
            start = line.end;
        }
        return lines;
    }

    // Where a section and a key were found in the lines of a file.
    struct Location {
        std::optional<std::size_t> section; // index of the section line
        std::optional<std::size_t> lastEntry; // index of the section's last entry
        std::optional<std::size_t> key; // index of the key's line
    };

    Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key)
    {
        Location location;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == LineKind::Section) {
                if (location.section)
                    break; // the end of the first matching section
                if (SameName(line.name, section))
                    location.section = i;
            } else if (location.section && line.kind == LineKind::Entry) {
                location.lastEntry = i;
                if (!location.key && SameName(line.name, key))
                    location.key = i;
            }
        }
        return location;
    }

    // The whole file, or nothing when it cannot be opened or read (a folder, no permission).
    std::optional<std::string> ReadFile(const fs::path& file)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        std::string text;
        char block[kReadBlockSize];
        for (;;) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(fd);
                if (got < 0)
                    return std::nullopt;
                return text;
            }
            text.append(block, static_cast<std::size_t>(got));
        }
    }

    // A name or value converted to GBK, or nothing when GBK cannot hold it.
    std::optional<std::string> ToGbk(std::string_view utf8)
    {
        std::size_t replaced = 0;
        std::string gbk = codepage::Utf8ToGbk(utf8, &replaced);
        if (replaced != 0)
            return std::nullopt;
        return gbk;
    }

    // The raw (GBK) value of key in section, quotes removed; nothing when missing or unreadable.
    std::optional<std::string> Lookup(std::string_view section, std::string_view key, const fs::path& file)
    {
        const std::optional<std::string> gbkSection = ToGbk(Trim(section));
        const std::optional<std::string> gbkKey = ToGbk(Trim(key));
        if (!gbkSection || !gbkKey)
            return std::nullopt;
        const std::optional<std::string> text = ReadFile(file);
        if (!text)
            return std::nullopt;
        const std::vector<Line> lines = SplitLines(*text);
        const Location location = Find(lines, *gbkSection, *gbkKey);
        if (!location.key)
            return std::nullopt;
        const Line& line = lines[*location.key];
        std::string_view value
            = Trim(std::string_view(*text).substr(line.valueStart, line.contentEnd - line.valueStart));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }

    bool WriteAll(int fd, std::string_view data)
    {
        while (!data.empty()) {
            const ssize_t written = ::write(fd, data.data(), data.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Writes text to fd, flushes it to the disk and closes fd; false on any failure.
    bool WriteAndClose(int fd, std::string_view text)
    {
        const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        return written && closed;
    }

    // A file being written: removed when it goes out of scope unless Keep() was called, so that
    // every way out of a failed write takes the half-written file away.
    class PendingFile
    {
    public:
        explicit PendingFile(std::string path)
            : m_path(std::move(path))
        {
        }
        ~PendingFile()
        {
            if (!m_kept)
                ::unlink(m_path.c_str());
        }
        PendingFile(const PendingFile&) = delete;
        PendingFile& operator=(const PendingFile&) = delete;

        const std::string& Path() const { return m_path; }
        void Keep() { m_kept = true; }

    private:
        std::string m_path;
        bool m_kept = false;
    };

    // Replaces the file's content as a whole: a new file is created in place; an existing one
    // is written to a temporary file beside it that is then renamed over it.
    bool StoreFile(const fs::path& file, std::string_view text, bool exists)
    {
        if (!exists) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
            if (fd < 0)
                return false;
            PendingFile created(file.string());
            if (!WriteAndClose(fd, text))
                return false;
            created.Keep();
            return true;
        }
        std::error_code error;
        const fs::path target = fs::canonical(file, error); // write through a link, not over it
        if (error)
            return false;
        struct stat status {
        };
        if (::stat(target.c_str(), &status) != 0)
            return false;
        std::string temporaryName
            = (target.parent_path() / ("." + target.filename().string() + kTemporarySuffix)).string();
        const int fd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        PendingFile temporary(std::move(temporaryName));
        const bool moded = ::fchmod(fd, status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0;
        if (!WriteAndClose(fd, text) || !moded || ::rename(temporary.Path().c_str(), target.c_str()) != 0)
            return false;
        temporary.Keep(); // renamed: it is the file now
        return true;
    }

    bool HasLineBreak(std::string_view text)
    {
        return text.find_first_of("\r\n") != std::string_view::npos;
    }

} // namespace

std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue,
    std::size_t room, const fs::path& file)
{
    const std::size_t maxBytes = room == 0 ? 0 : room - 1;
    const std::optional<std::string> value = Lookup(section, key, file);
    if (!value)
        return codepage::TruncateToGbk8(defaultValue, maxBytes);
    return codepage::GbkToUtf8(codepage::CutGbk(*value, maxBytes));
}

int ReadInt(std::string_view section, std::string_view key, int defaultValue, const fs::path& file)
{
    const std::optional<std::string> value = Lookup(section, key, file);
    if (!value || value->empty())
        return defaultValue;
    std::string_view text = Trim(*value);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr long long kDecimalBase = 10;
    long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        number = number * kDecimalBase + (c - '0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            break; // already out of range
    }
    if (negative)
        number = -number;
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

bool WriteString(std::string_view section, std::string_view key, std::string_view value, const fs::path& file)
{
    const std::string_view trimmedSection = Trim(section);
    const std::string_view trimmedKey = Trim(key);
    if (trimmedSection.empty() || trimmedKey.empty() || file.empty())
        return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    if (trimmedKey.find(kAssign) != std::string_view::npos || trimmedKey.front() == kSectionOpen
        || trimmedKey.front() == kComment)
        return false;
    const std::optional<std::string> gbkSection = ToGbk(trimmedSection);
    const std::optional<std::string> gbkKey = ToGbk(trimmedKey);
    const std::optional<std::string> gbkValue = ToGbk(value);
    if (!gbkSection || !gbkKey || !gbkValue || FindSectionClose(*gbkSection) != std::string::npos)
        return false;

    std::error_code error;
    const bool exists = fs::exists(file, error);
    if (error)
        return false;
    std::string text;
    if (exists) {
        std::optional<std::string> content = ReadFile(file);
        if (!content)
            return false;
        text = std::move(*content);
    }
    const std::string_view lineBreak
        = text.find(kCrLf) != std::string::npos || text.find(kLineFeed) == std::string::npos ? kCrLf : kLf;
    const std::string entry = *gbkKey + kAssign + *gbkValue;

    const std::vector<Line> lines = SplitLines(text);
    const Location location = Find(lines, *gbkSection, *gbkKey);
    if (location.key) {
        const Line& line = lines[*location.key];
        text.replace(line.valueStart, line.contentEnd - line.valueStart, *gbkValue);
    } else if (location.section) {
        const Line& anchor = lines[location.lastEntry.value_or(*location.section)];
        std::string insertion;
        if (anchor.end == anchor.contentEnd)
            insertion += lineBreak; // the anchor is the last line and has no line break
        insertion += entry;
        insertion += lineBreak;
        text.insert(anchor.end, insertion);
    } else {
        if (!text.empty() && text.back() != kLineFeed)
            text += lineBreak;
        text += kSectionOpen + *gbkSection + kSectionClose;
        text += lineBreak;
        text += entry;
        text += lineBreak;
    }
    return StoreFile(file, text, exists);
}

} // namespace ini
