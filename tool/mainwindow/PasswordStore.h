// The login password kept in user.ini beside the program (section "用户信息", key "PassWord") and the
// master password, a setting (QelCfg.ini, section "Login", key "MasterPassword") whose default is "475".
//
// A new password is stored as a salted PBKDF2-SHA256 text with a scheme prefix; a plain value already in
// the file is still accepted and is replaced by its hash at the next change. Login trims the stored
// password while the change dialog needs the exact text, so the hashed form keeps two digests made with
// one salt: one of the text with its leading and trailing blanks removed, one of the exact text. An empty
// or missing value means the master password. No password is logged or shown.
#pragma once

#include <QString>

class PasswordStore
{
public:
    static constexpr const char* kUserIniName = "user.ini";
    static constexpr const char* kSection = "用户信息";
    static constexpr const char* kKey = "PassWord";
    static constexpr const char* kSettingsIniName = "QelCfg.ini";
    static constexpr const char* kSettingsSection = "Login";
    static constexpr const char* kMasterKey = "MasterPassword";
    static constexpr const char* kDefaultMaster = "475";
    static constexpr const char* kHashScheme = "pbkdf2-sha256";
    static constexpr int kIterations = 60000;

    // Reads the master password and the stored value from the program folder.
    PasswordStore();
    // The same from given files (tests).
    PasswordStore(const QString& userIniPath, const QString& settingsIniPath);

    // The login check: the master password, or the stored password with its blanks trimmed.
    bool AcceptsLogin(const QString& typed) const;
    // Whether the typed text equals the trimmed stored password (enables "修  改").
    bool EnablesModify(const QString& typed) const;
    // Whether the typed text equals the stored password exactly (opens the change dialog).
    bool OpensModify(const QString& typed) const;
    // Stores `password` (hashed; an empty text is stored empty and means the master password again).
    // False when the file could not be written (the old password stays in force).
    bool Write(const QString& password) const;

    // The hashed form of `password` with a fresh salt.
    static QString Hash(const QString& password);
    bool StoredIsHashed() const { return m_hashed; }

private:
    void load();
    bool matchesStored(const QString& typed, bool trimmed) const;

    QString m_userIni;
    QString m_settingsIni;
    QString m_master;
    QString m_stored; // the plain stored password, or the hashed text
    bool m_hashed = false;
};
