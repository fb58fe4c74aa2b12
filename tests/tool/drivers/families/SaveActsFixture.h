// The family panes' window with the database files going through FileFaults, and the user's steps of
// the saves' tests: the device grid's cells given by typing into the editor placed over them, devices
// bound to keys, a pane's save pressed; the rows of the project read back for comparison.
#pragma once

#include "ClsDatabase.h"
#include "FamilyPanesFixture.h"
#include "FileFaults.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "Recordset.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

class SaveActsFixture : public FamilyPanesFixture
{
protected:
    void SetUp() override
    {
        FamilyPanesFixture::SetUp();
        FileFaults::Install();
        FileFaults::Reset();
    }
    void TearDown() override
    {
        FileFaults::Reset();
        FamilyPanesFixture::TearDown();
    }

    static void Exec(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, {}, &error)) << error.toStdString();
    }
    // The file takes the first key row written and refuses every later one with the text given.
    static void RefuseSecondKeyWrite(const QString& refusal)
    {
        Exec(QStringLiteral("create temp table key_writes (n integer)"));
        Exec(QStringLiteral("insert into key_writes values (0)"));
        for (const char* when : { "insert", "update" })
            Exec(QStringLiteral("create temp trigger refuse_second_key_%1 before %1 on main.keyinfo begin "
                                "update key_writes set n = n + 1; "
                                "select raise(abort, '%2') where (select n from key_writes) >= 2; end")
                     .arg(QString::fromLatin1(when), refusal));
    }
    static void TakeKeyWritesAgain()
    {
        for (const char* when : { "insert", "update" })
            Exec(QStringLiteral("drop trigger refuse_second_key_%1").arg(QString::fromLatin1(when)));
        Exec(QStringLiteral("drop table key_writes"));
    }
    // Every row of the controller's devices, loops and keys, in one text per table.
    static QStringList Rows(int id)
    {
        QStringList rows;
        for (const char* table : { "loopinfo", "deviceinfo", "keyinfo" }) {
            Recordset rs;
            ClsDatabase& db = ModPublic::g_objDatabase();
            const int count = db.OpenRecordSet(
                QStringLiteral("select * from %1 where ControllerID = ?").arg(QString::fromLatin1(table)), rs,
                { id });
            for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext()) {
                QStringList values;
                for (const QString& field : rs.FieldNames())
                    values << rs.Value(field).toString();
                rows << QString::fromLatin1(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
            db.CloseRecordSet(rs);
        }
        rows.sort();
        return rows;
    }
    static QByteArray ProjectBytes()
    {
        QFile f(ClsDatabase::DefaultDatabasePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static inline const QString kDbError = QStringLiteral("数据库错误:");
    static QStringList ErrorLines() { return FrmMsgBox::Text().split(QLatin1Char('\n')).filter(kDbError); }
    static QString ErrorLine(const QString& cause, const QString& engineText)
    {
        return kDbError + QStringLiteral("保存项目文件 ")
            + QDir::toNativeSeparators(ClsDatabase::DefaultDatabasePath()) + QStringLiteral(" 时出错")
            + (cause.isEmpty() ? QString() : QStringLiteral("（") + cause + QStringLiteral("）"))
            + QStringLiteral("：") + engineText;
    }
    void ShowLoop(int id)
    {
        ui::TreeNode* loop = NodeOfKind(id, QStringLiteral("LOOP"));
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, loop), QString());
    }
    // A press on a cell of the grid places its editor; the text is typed into it and Enter ends the edit
    // (a list that takes no typing has its item picked); a press on the row's first cell leaves it.
    void Give(ui::FlexGrid& grid, int row, int col, const QString& text)
    {
        using namespace userinput;
        ASSERT_TRUE(ClickCell(grid, row, col));
        QWidget* editor = PlacedEditor(grid, row, col);
        ASSERT_NE(editor, nullptr) << "no editor over cell " << row << "," << col;
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable()) {
            ASSERT_EQ(PickComboItem(*combo, text), QString());
        } else {
            ASSERT_EQ(ReplaceText(editor, text), QString());
            QTest::keyClick(combo ? combo->lineEdit() : editor, Qt::Key_Return);
        }
        ASSERT_TRUE(ClickCell(grid, row, 0));
        ASSERT_EQ(Cell(grid, row, col), text);
    }
    void Give(int row, int col, const QString& text) { Give(*m_main->MSFGridDevicesDetail, row, col, text); }
    // Binds device `row` of the grid on show to key `key` of panel 1 of loop 1 (the 310 and the gas
    // controller: to key `key` of the controller's list).
    void Bind(bool flatKeys, int row, int key)
    {
        if (flatKeys) {
            Give(row, 7, QString::number(key));
            return;
        }
        Give(row, 7, QStringLiteral("1"));
        Give(row, 8, QStringLiteral("1"));
        Give(row, 9, QString::number(key));
    }
    void PressSave(const char* toolbar = "TLBDevicesDetail")
    {
        // The zone pane's button is keyed "Save".
        const QString key = QString::fromLatin1(toolbar) == QStringLiteral("TLBZoneDetail")
            ? QStringLiteral("Save")
            : QStringLiteral("save");
        ASSERT_TRUE(userinput::PressToolbarButton(*m_main->PaneToolbar(QString::fromLatin1(toolbar)), key));
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
};
