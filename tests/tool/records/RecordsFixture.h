// The common ground of the record tests: a temporary program folder with a fresh project database and
// its device-type catalogue, the fake communication component behind g_objComm, a scripted prompter
// that fails the test on any dialog, and fake trees that log what the records add to them.
#pragma once

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsNodeType.h"
#include "ComGuid.h"
#include "ComRegistry.h"
#include "FakeQelComState.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PrompterGuard.h"
#include "QelComIds.h"
#include "RecordViews.h"
#include "TestProgramFolder.h"

#include <QVariant>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Declared early because a node keeps a pointer to its views; Select needs the full class and is
// therefore defined after it.
class FakeViews;

// A tree node that remembers everything a record did to it.
class FakeTreeNode : public RecordTreeNode, public std::enable_shared_from_this<FakeTreeNode>
{
public:
    FakeTreeNode(QString key, QString text, int image)
        : key(std::move(key))
        , text(std::move(text))
        , image(image)
    {
    }
    QString Key() const override { return key; }
    std::shared_ptr<ClsNodeType> Tag() const override { return tag; }
    void SetTag(std::shared_ptr<ClsNodeType> t) override { tag = std::move(t); }
    void Select() override;
    void SetSorted(bool s) override { sorted = s; }

    QString key;
    QString text;
    int image = 0;
    std::shared_ptr<ClsNodeType> tag;
    bool sorted = false;
    std::vector<std::shared_ptr<FakeTreeNode>> children;
    // A plain pointer that does not own the views, which must outlive any call to Select. It is
    // null until FakeViews sets it, and Select then does nothing.
    FakeViews* owner = nullptr;
};

class FakeViews : public RecordViews
{
public:
    FakeViews() { reset(); }
    // Copying is barred because the nodes point back to their views: nodes shared with a copy
    // would still move the selection of the original.
    FakeViews(const FakeViews&) = delete;
    FakeViews& operator=(const FakeViews&) = delete;
    // Fresh trees with the two roots selected, no commands, refreshes or marks.
    void reset()
    {
        controllerRoot = std::make_shared<FakeTreeNode>("root", "控制器", 0);
        zoneRoot = std::make_shared<FakeTreeNode>("key1ZONES0", "控制器", 0);
        zoneKeys.clear();
        loopCommands.clear();
        loopCommandNodes.clear();
        refreshes = 0;
        marks.clear();
        controllerRoot->owner = this;
        zoneRoot->owner = this;
        controllerSelected = controllerRoot;
        zoneSelected = zoneRoot;
    }
    std::shared_ptr<RecordTreeNode> ControllerTreeSelectedItem() override { return controllerSelected; }
    std::shared_ptr<RecordTreeNode> ControllerTreeAddChild(const std::shared_ptr<RecordTreeNode>& parent,
        const QString& text, int image, int selectedImage) override
    {
        // A null parent, a node of another class or two different images makes the add fail, so a
        // record that passes such arguments sees a null node. The new node gets an empty key, so
        // it cannot be looked up by a key of its own.
        auto p = std::dynamic_pointer_cast<FakeTreeNode>(parent);
        if (!p || image != selectedImage)
            return nullptr;
        auto node = std::make_shared<FakeTreeNode>(QString(), text, image);
        node->owner = this;
        p->children.push_back(node);
        return node;
    }
    std::shared_ptr<RecordTreeNode> ZoneTreeSelectedItem() override { return zoneSelected; }
    std::shared_ptr<RecordTreeNode> ZoneTreeAddChild(const QString& parentKey, const QString& key,
        const QString& text, int image, int selectedImage) override
    {
        // The parent key must be that of the selected zone node, and a key may be used once until
        // reset. A refused add leaves both the key list and the children unchanged.
        if (parentKey != zoneSelected->key || zoneKeys.contains(key) || image != selectedImage)
            return nullptr;
        zoneKeys << key;
        auto node = std::make_shared<FakeTreeNode>(key, text, image);
        node->owner = this;
        zoneSelected->children.push_back(node);
        return node;
    }
    // The two lists grow together, so entry i of one belongs to entry i of the other.
    void AddLoopPanel(const std::shared_ptr<RecordTreeNode>& loopNode, std::int16_t index) override
    {
        loopCommands.push_back(index);
        loopCommandNodes.push_back(std::dynamic_pointer_cast<FakeTreeNode>(loopNode));
    }
    std::shared_ptr<RecordTreeNode> ControllerTreeNode(const QString& key) override
    {
        return find(controllerRoot, key);
    }
    // Searches depth first, the node itself before its children, and returns the first match or
    // null. The starting node must not be null.
    static std::shared_ptr<FakeTreeNode> find(const std::shared_ptr<FakeTreeNode>& from, const QString& key)
    {
        if (from->key == key)
            return from;
        for (const auto& child : from->children)
            if (auto found = find(child, key))
                return found;
        return nullptr;
    }
    void UpdataCmb() override { ++refreshes; }
    // The grid itself is left alone; only the row and the keep flag are logged.
    void MarkGridRow(ui::FlexGrid&, int row, bool keep) override { marks.push_back({ row, keep }); }

    std::shared_ptr<FakeTreeNode> controllerRoot;
    std::shared_ptr<FakeTreeNode> zoneRoot;
    std::shared_ptr<FakeTreeNode> controllerSelected;
    std::shared_ptr<FakeTreeNode> zoneSelected;
    QStringList zoneKeys;
    std::vector<int> loopCommands;
    std::vector<std::shared_ptr<FakeTreeNode>> loopCommandNodes;
    int refreshes = 0;
    std::vector<std::pair<int, bool>> marks;
};

// shared_from_this needs a node already held by a shared_ptr, which is why the nodes are created
// with make_shared.
inline void FakeTreeNode::Select()
{
    if (owner)
        owner->controllerSelected = shared_from_this();
}

class RecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the fake library as the server of the component class in the temporary folder.
        // This must be saved before ClsComm is created below, since creation looks the class up
        // there.
        comlite::ComRegistry registry(m_folder.registryPath().toStdString());
        ASSERT_EQ(
            registry.SetValue("CLSID\\" + comlite::GuidToString(qelcom::CLSID_QelComCtl) + "\\InprocServer32",
                "", FAKE_QELCOM_PATH),
            comlite::S_OK);
        ASSERT_EQ(registry.Save(), comlite::S_OK);
        // Loading the same path as the registered server gives the same library image, so the
        // state fetched here is the one the component works on.
        m_library = dlopen(FAKE_QELCOM_PATH, RTLD_NOW);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto fn = reinterpret_cast<FakeQelComStateFn>(dlsym(m_library, "FakeQelCom_State"));
        ASSERT_NE(fn, nullptr);
        fake = fn();
        // The state lives in the library, which may stay loaded between tests, so calls and queued
        // answers are cleared.
        fake->reset();

        FrmMsgBox::Unload();
        // A database left open from an earlier test is released first, so that OpenDb opens the
        // one in this test's folder.
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        // Clears the message text again, so that tests reading Text() do not see messages from the
        // set-up steps.
        FrmMsgBox::Unload();
        ModPublic::g_objComm = std::make_unique<ClsComm>();
        ASSERT_TRUE(ModPublic::g_objComm->IsAvailable())
            << ModPublic::g_objComm->CreationError().toStdString();
        ModPublic::g_bCancel = false;
        ModPublic::g_bModified = false;
        ModPublic::g_bSortToggle = false;
        ModPublic::g_curController.reset();
        ModPublic::g_colControllers.Clear();
        RecordViews::Install(&views);
    }
    void TearDown() override
    {
        // The views are a member of this fixture, so the global pointer to them is withdrawn
        // before they are destroyed.
        RecordViews::Install(nullptr);
        // The component must be gone before dlclose below, because its code lives in that library.
        ModPublic::g_objComm.reset();
        ModPublic::g_curController.reset();
        ModPublic::g_colControllers.Clear();
        ModPublic::g_bCancel = false;
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
        // TearDown also runs after a failed SetUp, when the library may not have been loaded.
        if (m_library)
            dlclose(m_library);
    }

    // A current controller of `type` with record number `controllerId` at panel address `address`.
    std::shared_ptr<ClsControlInfo> makeCurrent(int type, int controllerId = 1, int address = 3)
    {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(controllerId);
        c->SetControllerType(type);
        c->ID = address;
        ModPublic::g_curController = c;
        return c;
    }

    // The first column of each row of `sql` on the project database.
    QVariantList column(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs;
        QVariantList out;
        // No rows or a failed open gives an empty list. A null field is kept as an invalid
        // QVariant, so the list still has one entry per row.
        if (ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params) > 0) {
            for (int i = 0; i < rs.RecordCount(); ++i, rs.MoveNext())
                out << rs.FieldAt(0).value_or(QVariant());
        }
        rs.Close();
        return out;
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        const QVariantList v = column(sql, params);
        // Without a row the result is an invalid QVariant, whose toInt() is 0; use count or column
        // where a missing row must be told from a stored 0.
        return v.isEmpty() ? QVariant() : v.first();
    }
    int count(const QString& table) { return scalar("select count(*) from " + table).toInt(); }
    // A failed ASSERT only leaves this helper: the test is marked failed but its body goes on.
    void exec(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, {}, &error)) << error.toStdString();
    }
    // Makes every insert into and update of `table` fail.
    void failWritesOf(const QString& table)
    {
        // The abort happens before the row is touched, so the table keeps its contents, and
        // deletes still work. The trigger names are fixed, so a second call on the same database
        // fails in exec.
        exec("CREATE TRIGGER fail_insert BEFORE INSERT ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        exec("CREATE TRIGGER fail_update BEFORE UPDATE ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    // Taking the calls empties the log, so the next take shows only what came after.
    std::vector<std::string> takeCalls()
    {
        std::vector<std::string> c = fake->calls;
        fake->calls.clear();
        return c;
    }
    // Queues `n` answers `code` for the operation `op`.
    void answer(const std::string& op, std::initializer_list<long> codes)
    {
        // Appended in the order given, behind answers already queued for the operation.
        for (long c : codes)
            fake->results[op].push_back(c);
    }

    // Members are destroyed in reverse order, so the folder goes last, after the views and the
    // prompter.
    TestProgramFolder m_folder;
    PrompterGuard m_prompter;
    void* m_library = nullptr;
    FakeQelComState* fake = nullptr;
    FakeViews views;
};
