/*
 * Loads the master password and the stored value once, at construction, and answers the later
 * checks from memory. A stored value is compared either as plain text or by deriving a digest from
 * the typed text with the stored salt and iteration count. Write changes only the file, so a new
 * object is needed to check against the new password.
 */
#include "PasswordStore.h"

#include "IniFile.h"
#include "ModPublic.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace
{
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
// Base64 text never contains '$', so splitting a hashed value yields exactly its five fields.
constexpr QChar kSeparator = QLatin1Char('$');
// scheme $ iterations $ salt $ digest of the trimmed text $ digest of the exact text
constexpr int kHashFields = 5;

std::filesystem::path PathOf(const QString& s)
{
    return std::filesystem::path(s.toStdString());
}

QByteArray Digest(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kDigestBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
            reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
            iterations, EVP_sha256(), kDigestBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // Digest returns an empty array on failure, and the first test keeps that from matching an
    // empty expected value. The sizes must agree before CRYPTO_memcmp, which reads the same length
    // from both.
    return !a.isEmpty() && a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

bool SameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), x.size()) == 0;
}
} // namespace

PasswordStore::PasswordStore()
    : PasswordStore(QDir(ModPublic::ProgramFolder()).filePath(QString::fromLatin1(kUserIniName)),
        QDir(ModPublic::ProgramFolder()).filePath(QString::fromLatin1(kSettingsIniName)))
{
}

PasswordStore::PasswordStore(const QString& userIniPath, const QString& settingsIniPath)
    : m_userIni(userIniPath)
    , m_settingsIni(settingsIniPath)
{
    load();
}

void PasswordStore::load()
{
    // The master password is read first because it is the fallback for the stored one.
    m_master = QString::fromStdString(ini::ReadString(
        kSettingsSection, kMasterKey, kDefaultMaster, ini::kDefaultValueRoom, PathOf(m_settingsIni)));
    const QString value = QString::fromStdString(
        ini::ReadString(kSection, kKey, m_master.toStdString(), ini::kDefaultValueRoom, PathOf(m_userIni)));
    // No characters read (present but empty) means the master password, as does a missing key.
    m_stored = value.isEmpty() ? m_master : value;
    // Both the prefix and the field count must fit; "pbkdf2-sha256$abc" has two fields and is
    // therefore taken as a plain password.
    m_hashed = m_stored.startsWith(QString::fromLatin1(kHashScheme) + kSeparator)
        && m_stored.split(kSeparator).size() == kHashFields;
}

bool PasswordStore::matchesStored(const QString& typed, bool trimmed) const
{
    // Only the stored side is trimmed. With " ab " stored, the trimmed check accepts "ab" and the
    // exact check accepts " ab ".
    if (!m_hashed)
        return SameText(typed, trimmed ? m_stored.trimmed() : m_stored);
    const QStringList parts = m_stored.split(kSeparator);
    bool ok = false;
    // The count comes from the stored text, so existing hashes still verify after kIterations is
    // changed.
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[trimmed ? 3 : 4].toLatin1());
    return SameBytes(Digest(typed, salt, iterations), expected);
}

bool PasswordStore::AcceptsLogin(const QString& typed) const
{
    return SameText(typed, m_master) || matchesStored(typed, true);
}

bool PasswordStore::EnablesModify(const QString& typed) const
{
    // The master password counts here only when load() took it as the stored value.
    return matchesStored(typed, true);
}

bool PasswordStore::OpensModify(const QString& typed) const
{
    return matchesStored(typed, false);
}

QString PasswordStore::Hash(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return {};
    // Both digests share the salt, so they are equal when the password has no outer blanks.
    const QByteArray trimmed = Digest(password.trimmed(), salt, kIterations);
    const QByteArray exact = Digest(password, salt, kIterations);
    if (trimmed.isEmpty() || exact.isEmpty())
        return {};
    return QStringList { QString::fromLatin1(kHashScheme), QString::number(kIterations),
        QString::fromLatin1(salt.toBase64()), QString::fromLatin1(trimmed.toBase64()),
        QString::fromLatin1(exact.toBase64()) }
        .join(kSeparator);
}

bool PasswordStore::Write(const QString& password) const
{
    QString value;
    if (!password.isEmpty()) {
        value = Hash(password);
        // A failed hash must stop here: writing the empty text would bring the master password
        // back into force.
        if (value.isEmpty())
            return false;
    }
    if (!ini::WriteString(kSection, kKey, value.toStdString(), PathOf(m_userIni)))
        return false;
    // The file holds a secret (even hashed): readable by its owner only.
    QFile::setPermissions(m_userIni, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
