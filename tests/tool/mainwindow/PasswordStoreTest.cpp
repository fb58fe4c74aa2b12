/*
 * Checks how PasswordStore judges a typed password in its three questions: login, enabling the
 * change and opening the change. The fixture keeps two ini files in a temporary folder, one for
 * the user's password and one for the master password setting. A test first puts a value in a
 * file, directly or through Write, then asks a store made from both paths.
 */
#include "PasswordStore.h"

#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
class PasswordStoreTest : public ::testing::Test
{
protected:
    QString user() const { return m_dir.filePath(QStringLiteral("user.ini")); }
    QString settings() const { return m_dir.filePath(QStringLiteral("QelCfg.ini")); }
    // ASSERT_TRUE returns from this helper only; the calling test is marked failed but runs on.
    void Store(const char* value)
    {
        ASSERT_TRUE(ini::WriteString("用户信息", "PassWord", value, user().toStdString()));
    }
    PasswordStore Make() const { return PasswordStore(user(), settings()); }
    // GoogleTest builds a new fixture for each test, so neither ini file exists when a test
    // begins.
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(PasswordStoreTest, WithoutAStoredPasswordTheMasterPasswordServes)
{
    const PasswordStore store = Make();
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("475")));
    EXPECT_TRUE(store.EnablesModify(QStringLiteral("475")));
    EXPECT_TRUE(store.OpensModify(QStringLiteral("475")));
    EXPECT_FALSE(store.AcceptsLogin(QStringLiteral("476")));
    // An empty value present in the file means the master password too.
    Store("");
    EXPECT_TRUE(Make().EnablesModify(QStringLiteral("475")));
}

TEST_F(PasswordStoreTest, MasterPasswordIsASetting)
{
    ASSERT_TRUE(ini::WriteString("Login", "MasterPassword", "site-9", settings().toStdString()));
    const PasswordStore store = Make();
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("site-9")));
    // The setting replaces the default master password instead of adding a second one.
    EXPECT_FALSE(store.AcceptsLogin(QStringLiteral("475")));
}

TEST_F(PasswordStoreTest, LegacyPlainPasswordIsTrimmedForLoginButExactForTheChange)
{
    Store(" abc ");
    // The ini layer keeps the blanks inside quotes only; store them quoted as the old files may.
    Store("\" abc \"");
    // With blanks around the stored value, "abc" passes login and enabling, but opening the change
    // needs " abc " exactly.
    const PasswordStore store = Make();
    EXPECT_FALSE(store.StoredIsHashed());
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("abc")));
    EXPECT_TRUE(store.EnablesModify(QStringLiteral("abc")));
    EXPECT_FALSE(store.OpensModify(QStringLiteral("abc")));
    EXPECT_TRUE(store.OpensModify(QStringLiteral(" abc ")));
    EXPECT_FALSE(store.AcceptsLogin(QStringLiteral("ABC")));
    // The master password logs in but does not enable the change.
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("475")));
    EXPECT_FALSE(store.EnablesModify(QStringLiteral("475")));
}

TEST_F(PasswordStoreTest, NewPasswordIsStoredHashedAndOwnerOnly)
{
    ASSERT_TRUE(Make().Write(QStringLiteral(" 秘密1 ")));
    QFile file(user());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The searched piece is plain ASCII, so it would be found in a file holding the password
    // unhashed, whether the Chinese characters were written as UTF-8 or GBK.
    EXPECT_FALSE(text.contains("1 "));
    EXPECT_TRUE(text.contains("pbkdf2-sha256$"));
    // Masks out all but the read bits of group and others, which must both be off.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const PasswordStore store = Make();
    EXPECT_TRUE(store.StoredIsHashed());
    EXPECT_TRUE(store.AcceptsLogin(QStringLiteral("秘密1")));
    EXPECT_TRUE(store.EnablesModify(QStringLiteral("秘密1")));
    // Hashing keeps the legacy rule: the blanks are optional for login and required here.
    EXPECT_FALSE(store.OpensModify(QStringLiteral("秘密1")));
    EXPECT_TRUE(store.OpensModify(QStringLiteral(" 秘密1 ")));
    EXPECT_FALSE(store.AcceptsLogin(QStringLiteral("秘密2")));
    // Two hashes of one password differ (fresh salt).
    EXPECT_NE(PasswordStore::Hash(QStringLiteral("x")), PasswordStore::Hash(QStringLiteral("x")));
    // An empty new password brings the master password back.
    ASSERT_TRUE(Make().Write(QString()));
    EXPECT_TRUE(Make().EnablesModify(QStringLiteral("475")));
}
