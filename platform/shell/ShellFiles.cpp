/*
 * Copies and deletes files and folders, turning a failure into false plus an optional error code.
 * CopyPath settles the final destination, refuses a copy onto or into the source, creates missing
 * parent folders, and then hands a single file to ReplaceCopy or a folder to the recursive library
 * copy. ReplaceCopy fills a temporary file and renames it into place as its last step. Both rely
 * on SamePath before they write anything.
 */
#include "ShellFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace shell
{

namespace fs = std::filesystem;

namespace
{

    constexpr std::size_t kCopyBlockSize = 64 * 1024;
    // mkostemp needs the name to end in six X characters, which it overwrites with the unique
    // part.
    constexpr const char* kTemporarySuffix = ".XXXXXX";

    // Returns false in every case, so a caller can report and leave in one statement; a null error
    // drops the reason.
    bool Fail(std::error_code* error, std::error_code reason)
    {
        if (error)
            *error = reason;
        return false;
    }

    bool Fail(std::error_code* error, std::errc reason)
    {
        return Fail(error, std::make_error_code(reason));
    }

    // Call this straight after the failed call, before another library call can change errno.
    std::error_code LastSystemError()
    {
        return { errno, std::generic_category() };
    }

    // Closes a file descriptor when it goes out of scope.
    class FileDescriptor
    {
    public:
        explicit FileDescriptor(int fd)
            : m_fd(fd)
        {
        }
        ~FileDescriptor()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FileDescriptor(const FileDescriptor&) = delete;
        FileDescriptor& operator=(const FileDescriptor&) = delete;

        int get() const { return m_fd; }
        // Closes now and reports whether the close succeeded (a late write error shows here).
        bool close()
        {
            const int fd = m_fd;
            // Giving up the number first keeps the destructor from closing the descriptor a second
            // time, even when this close fails.
            m_fd = -1;
            return ::close(fd) == 0;
        }

    private:
        int m_fd;
    };

    bool WriteAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            // write may take fewer bytes than asked: if 40000 of 65536 are taken, the next pass
            // starts at offset 40000 with 25536 left.
            const ssize_t written = ::write(fd, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // Copies the bytes of input to output; false with errno set on a read or write error.
    bool CopyBytes(int input, int output)
    {
        std::vector<char> block(kCopyBlockSize);
        for (;;) {
            const ssize_t got = ::read(input, block.data(), block.size());
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (got == 0)
                return true;
            if (!WriteAll(output, block.data(), static_cast<std::size_t>(got)))
                return false;
        }
    }

    // True when candidate lies inside (or is) folder, both resolved.
    bool IsInside(const fs::path& candidate, const fs::path& folder)
    {
        std::error_code error;
        // weakly_canonical resolves links in the part that exists and keeps the rest, so a
        // destination not yet created can be compared too.
        const fs::path inner = fs::weakly_canonical(fs::absolute(candidate, error), error);
        const fs::path outer = fs::weakly_canonical(fs::absolute(folder, error), error);
        if (error)
            return false;
        auto o = outer.begin();
        auto i = inner.begin();
        // Whole path elements are compared, so /data/ab is not inside /data/a. Every element of
        // outer must match the front of inner, which makes equal paths count as inside.
        for (; o != outer.end(); ++o, ++i) {
            if (o->empty())
                continue; // a trailing separator
            if (i == inner.end() || *i != *o)
                return false;
        }
        return true;
    }

} // namespace

bool SamePath(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    const bool aExists = fs::exists(a, error);
    const bool bExists = fs::exists(b, error);
    if (aExists && bExists) {
        // This compares the files themselves rather than their names, so two hard links to one
        // file are the same.
        const bool same = fs::equivalent(a, b, error);
        return !error && same;
    }
    if (aExists != bExists)
        return false;
    std::error_code errorA;
    std::error_code errorB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a, errorA), errorA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b, errorB), errorB);
    return !errorA && !errorB && canonicalA.lexically_normal() == canonicalB.lexically_normal();
}

bool ReplaceCopy(const fs::path& source, const fs::path& target, std::error_code* error)
{
    std::error_code status;
    // A folder or device gives no system error of its own, so no_such_file_or_directory stands in
    // as the reason.
    if (!fs::is_regular_file(source, status))
        return Fail(error, status ? status : std::make_error_code(std::errc::no_such_file_or_directory));
    if (target.empty() || !target.has_filename())
        return Fail(error, std::errc::invalid_argument);
    if (fs::is_directory(target, status))
        return Fail(error, std::errc::is_a_directory);
    if (SamePath(source, target))
        return Fail(error, std::errc::file_exists);

    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0)
        return Fail(error, LastSystemError());
    struct stat sourceStatus {
    };
    // The mode is read from the open descriptor, so it belongs to the file being copied even if
    // the path is replaced meanwhile.
    if (::fstat(input.get(), &sourceStatus) != 0)
        return Fail(error, LastSystemError());

    // The temporary file sits beside the target so that the rename stays on one file system.
    std::string temporaryName
        = (target.parent_path() / (kTemporaryCopyPrefix + target.filename().string() + kTemporarySuffix))
              .string();
    FileDescriptor output(::mkostemp(temporaryName.data(), O_CLOEXEC));
    if (output.get() < 0)
        return Fail(error, LastSystemError());
    // Built only now because mkostemp has just written the real name into temporaryName.
    const fs::path temporary(temporaryName);

    // The chain stops at the first failure. mkostemp creates the file for its owner only, so
    // fchmod gives it the source's permission bits; fsync gets the data to disk before the rename
    // puts it in the target's place.
    const bool written = CopyBytes(input.get(), output.get())
        && ::fchmod(output.get(), sourceStatus.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0
        && ::fsync(output.get()) == 0;
    // Saved before close can change errno; it is used only when written is false.
    const std::error_code writeError = LastSystemError();
    // After a failed write close is not called here and the destructor does it. If written is
    // true, the close itself failed and errno holds its reason.
    if (!written || !output.close()) {
        const std::error_code reason = written ? LastSystemError() : writeError;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Fail(error, reason);
    }
    std::error_code renameError;
    fs::rename(temporary, target, renameError);
    if (renameError) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Fail(error, renameError);
    }
    return true;
}

bool CopyPath(const fs::path& source, const fs::path& target, std::error_code* error)
{
    std::error_code status;
    if (source.empty() || target.empty() || !fs::exists(source, status))
        return Fail(error, status ? status : std::make_error_code(std::errc::no_such_file_or_directory));
    fs::path destination = target;
    // Copying /a/x.cfg to an existing folder /b gives the destination /b/x.cfg.
    if (fs::is_directory(target, status)) {
        const fs::path name = fs::absolute(source, status).lexically_normal().filename();
        if (name.empty())
            return Fail(error, std::errc::invalid_argument);
        destination = target / name;
    }
    if (SamePath(source, destination))
        return Fail(error, std::errc::file_exists);
    const bool sourceIsFolder = fs::is_directory(source, status);
    // Copying a folder into itself would make the recursive copy meet its own output.
    if (sourceIsFolder && IsInside(destination, source))
        return Fail(error, std::errc::invalid_argument);

    std::error_code failure;
    // A bare name such as x.cfg has an empty parent path; making it absolute supplies the current
    // folder.
    const fs::path parent = fs::absolute(destination, failure).parent_path();
    if (!failure)
        fs::create_directories(parent, failure);
    if (failure)
        return Fail(error, failure);

    if (!sourceIsFolder)
        return ReplaceCopy(source, destination, error);
    fs::create_directories(destination, failure);
    // The contents of source go straight into destination, without another level named after
    // source. A failure midway leaves the files copied so far in place, unlike the single-file
    // route.
    if (!failure)
        fs::copy(
            source, destination, fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
    if (failure)
        return Fail(error, failure);
    return true;
}

bool DeletePath(const fs::path& path, std::error_code* error)
{
    std::error_code status;
    // symlink_status does not follow a link, so a dangling link counts as existing and can be
    // deleted; remove_all then removes the link and not what it points to.
    if (path.empty() || !fs::exists(fs::symlink_status(path, status)))
        return Fail(error, status ? status : std::make_error_code(std::errc::no_such_file_or_directory));
    std::error_code failure;
    fs::remove_all(path, failure);
    if (failure)
        return Fail(error, failure);
    return true;
}

} // namespace shell
