// Import of project databases of the older format (1.5 and before: an Access file with the table
// building_struct). Every old controller that has loops becomes a new controller of the matching model
// family (CommuType 6 -> 310 family type 20, 7 -> 7400 type 150, 11 or 4 -> 740 type 50, 12 -> 4600
// type 190), filled from the old tables in this order: devices and loops, equations, hand keys, zones
// and, for the 310 family, repeaters and network nodes.
//
// The old file is read whole through a LegacyTableSource (MdbTableSource for .mdb files, Qt Sql
// for SQLite files); rows are selected and ordered in C++, so nothing of the file reaches a query. Each new
// controller is the family's driver with the family's new-controller items, filled by the readers apart
// from the project; once read whole it joins the project (AddController), marked new with the
// project-modified flag set, and the next save of the project writes it like any edit (one transaction
// per controller). The import itself writes nothing to the project database. A failure that ends the
// import, or a cancel, leaves out the controller being read (a message-window line names it); those
// read before it stay. A device or hand-key row that no loop, slot or panel holds (a loop outside
// 1-99, an address the loop has no slot for, a key type that is no type, a key number no panel holds)
// is named in the message window and passed over. A device whose row names a hand key that does not
// start it (the key's row holds another code or type, or there is none) comes in free, named in the
// message window: no binding is left set at one end only. A table reader that meets a bad table or row
// otherwise reports it in its own message and the import goes on with what was read.
//
// Every message goes through the prompter; the data dialog gives the run frame (progress pair,
// cancel flag, busy buttons). A cancel while the file is read (the dialog keeps its window alive during
// the read of an Access file) imports nothing and says so.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class LegacyTableSource;

class LegacyDbImport
{
public:
    // What the data dialog lends the import: its older-database progress pair, its action buttons and
    // its cancel flag. Every member may be left empty.
    struct RunFrame {
        // Shows (true) or hides (false) the progress label and bar.
        std::function<void(bool shown)> showProgress;
        // A progress step at the counts 1, 11, 21 ...: the reader's progress text (e.g. "导入设备定义:(")
        // and the running count; the label shows text + count + ")", the bar count mod 100.
        std::function<void(const QString& text, int count)> progressStep;
        // Whether the user asked to cancel (read before each row of the readers that poll it).
        std::function<bool()> cancelRequested;
        // Disables (true) or enables (false) the dialog's five action buttons.
        std::function<void(bool busy)> setBusy;
        // The clock of the timing message; the current date and time when empty.
        std::function<QDateTime()> now;
    };

    enum class Result {
        Refused, // no file, a missing file, or not an older database: nothing happened
        Imported, // every table read without error
        ImportedWithErrors, // a table reader reported a bad row or table
        Cancelled, // the user cancelled: the controller being read was left out (nothing, when the
                   // cancel ended the read of the file)
        Failed, // the import ended with an error: the controller being read was left out
    };

    // Makes the data dialog's button "导入旧版数据库" run Command in the dialog's run frame (its
    // older-database progress pair, action buttons and cancel flag).
    static void Install();

    explicit LegacyDbImport(RunFrame frame = {});
    ~LegacyDbImport();
    LegacyDbImport(const LegacyDbImport&) = delete;
    LegacyDbImport& operator=(const LegacyDbImport&) = delete;

    // The whole command of the button "导入旧版数据库": asks for the file (filter "Access (*.mdb)|*.mdb",
    // the documents folder first), then Run.
    Result Command();
    // The command from the chosen file on: refusals, import, messages.
    Result Run(const QString& path);
    // The import from an open source whose file passed the checks.
    Result Import(const LegacyTableSource& source);

    // The source that reads the file: SQLite files through Qt Sql, anything else as an Access file.
    static std::unique_ptr<LegacyTableSource> OpenSource(const QString& path, QString* error = nullptr);
    // Whether the file is an older database: it opens and its table building_struct can be read.
    static bool IsOlderDatabase(const QString& path);

    // Texts of the command.
    static const QString kTitle; // "提示"
    static const QString kNoFileName; // "请选择要导入的数据库文件名称"
    static const QString kFileMissing; // "要导入的数据库文件不存在"
    static const QString kNotOlderDatabase; // "不能导入2.0版以后的数据库，请重新输入旧版数据库"
    static const QString kUnreadable; // "不能读取要导入的数据库文件 %1：%2" (the path, what is wrong)
    static const QString kFailedPrefix; // "导入旧版数据库时发生错误，错误原因为："
    static const QString kSucceededPrefix; // "导入成功，共用时："
    static const QString kWithErrorsPrefix;
    // An old database none of whose controllers has a loop adds nothing: said, not called a success.
    static const QString kNothingImportedPrefix;
    // An old database without any controller: the same, in its own words.
    static const QString kNoControllersPrefix;
    static const QString kCancelledPrefix;
    static const QString kSecondsSuffix; // "秒"
    static const QString kOpenFilter; // "Access (*.mdb)|*.mdb"

private:
    QDateTime now() const;

    RunFrame m_frame;
};
