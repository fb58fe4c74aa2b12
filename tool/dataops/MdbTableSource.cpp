#include "MdbTableSource.h"

#include <QFile>
#include <cstdlib>
#include <mdbtools.h>
#include <string>
#include <vector>

namespace
{
// The signatures of an Access file, at offset 4.
const QByteArray kJetSignature("Standard Jet DB");
const QByteArray kAceSignature("Standard ACE DB");
constexpr int kSignatureOffset = 4;
// Code page of the texts of Jet 3 files, and the text form libmdb hands them to us in.
constexpr const char* kJet3Charset = "CP936";
constexpr const char* kTargetCharset = "UTF-8";
constexpr const char* kJet3CharsetVariable = "MDB_JET3_CHARSET";
constexpr const char* kTargetCharsetVariable = "MDBICONV";
// Names of Access's own tables.
const QString kSystemTablePrefix = QStringLiteral("MSys");

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Sets an environment variable for the life of the scope, then puts the previous value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

QVariant convert(const MdbHandle* mdb, int type, const char* text, int length)
{
    if (type == MDB_BOOL) {
        const char* yes = mdb->boolean_true_value ? mdb->boolean_true_value : "1";
        return QVariant(std::string(text) == yes);
    }
    if (length <= 0) {
        // libmdb hands a Null and a zero-length text alike; a text column gives the empty text, as the
        // earlier program read such fields, every other column no value.
        if (type == MDB_TEXT || type == MDB_MEMO)
            return QVariant(QStringLiteral(""));
        return {};
    }
    const QByteArray bytes(text, length);
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        bool ok = false;
        const qlonglong n = bytes.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_NUMERIC: {
        bool ok = false;
        const double d = bytes.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_BINARY:
    case MDB_OLE:
        return QVariant(bytes);
    default:
        return QVariant(QString::fromUtf8(bytes));
    }
}
} // namespace

struct MdbTableSource::Handle {
    MdbHandle* mdb = nullptr;
};

MdbTableSource::MdbTableSource() = default;

MdbTableSource::~MdbTableSource()
{
    close();
}

void MdbTableSource::close()
{
    if (m_handle) {
        if (m_handle->mdb)
            mdb_close(m_handle->mdb);
        delete m_handle;
        m_handle = nullptr;
    }
    m_tables.clear();
}

bool MdbTableSource::IsAccessFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(kSignatureOffset + kJetSignature.size());
    const QByteArray signature = head.mid(kSignatureOffset);
    return signature == kJetSignature || signature == kAceSignature;
}

bool MdbTableSource::IsJet3() const
{
    return m_handle && m_handle->mdb && m_handle->mdb->f && m_handle->mdb->f->jet_version == MDB_VER_JET3;
}

bool MdbTableSource::Open(const QString& path, QString* error)
{
    close();
    if (!IsAccessFile(path)) {
        setError(error, QStringLiteral("不是Access数据库文件"));
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    MdbHandle* mdb = mdb_open(native.constData(), MDB_NOFLAGS);
    if (!mdb) {
        setError(error, QStringLiteral("不能打开Access数据库文件"));
        return false;
    }
    m_handle = new Handle { mdb };
    {
        // The converters are made afresh with our code pages: Jet 3 texts are GBK, and every text
        // comes to us as UTF-8, whatever the process's environment says.
        const ScopedEnv source(kJet3CharsetVariable, kJet3Charset);
        const ScopedEnv target(kTargetCharsetVariable, kTargetCharset);
        mdb_iconv_close(mdb);
        mdb_iconv_init(mdb);
    }
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        setError(error, QStringLiteral("不能读取Access数据库文件的表目录"));
        close();
        return false;
    }
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        if (!name.startsWith(kSystemTablePrefix, Qt::CaseInsensitive))
            m_tables << name;
    }
    return true;
}

QStringList MdbTableSource::TableNames() const
{
    return m_tables;
}

std::optional<LegacyTable> MdbTableSource::ReadTable(const QString& name, QString* error) const
{
    const QString table = TableName(name);
    if (table.isEmpty() || !m_handle) {
        setError(error, QStringLiteral("表 %1 不存在").arg(name));
        return std::nullopt;
    }
    MdbHandle* mdb = m_handle->mdb;
    QByteArray tableName = table.toUtf8();
    MdbTableDef* def = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE);
    if (!def) {
        setError(error, QStringLiteral("不能读取表 %1").arg(table));
        return std::nullopt;
    }
    if (!mdb_read_columns(def)) {
        mdb_free_tabledef(def);
        setError(error, QStringLiteral("不能读取表 %1 的列").arg(table));
        return std::nullopt;
    }
    mdb_rewind_table(def);

    LegacyTable out;
    out.name = table;
    const unsigned columnCount = def->num_cols;
    const std::size_t bindSize = mdb->bind_size ? mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> values(columnCount, std::vector<char>(bindSize + 1, '\0'));
    std::vector<int> lengths(columnCount, 0);
    std::vector<int> types(columnCount, 0);
    for (unsigned i = 0; i < columnCount; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        out.columns << QString::fromUtf8(column->name);
        types[i] = column->col_type;
        mdb_bind_column(def, static_cast<int>(i + 1), values[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(def)) {
        QVariantList row;
        row.reserve(static_cast<int>(columnCount));
        for (unsigned i = 0; i < columnCount; ++i) {
            row << convert(mdb, types[i], values[i].data(), lengths[i]);
            lengths[i] = 0;
            values[i][0] = '\0';
        }
        out.rows.push_back(std::move(row));
    }
    mdb_free_tabledef(def);
    return out;
}
