/*
 * Builds a CQelComCtl whose surroundings are replaced by test doubles, so that a test can make one
 * call and then look at what it set off. SetUp makes the folder, installs the prompter and calls
 * Create, which hands the hooks from Environment to the control. Through those hooks the control
 * gets its port and its three procedure families, and each family writes to the one CallLog of the
 * fixture and answers with its mark. The fixture keeps raw pointers to the port and batch made
 * last, while their ownership goes to whoever called the hook.
 */
#pragma once

// A control object made in the test process, with a fake port, a manual clock, a log folder of its
// own and families that record which procedure was asked for.

#include "CQelComCtl.h"
#include "ComBstr.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "ScriptedPrompter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qelcom::testing
{

// Result codes the recording families answer with, so that a test sees which family ran.
inline constexpr long kSequencedMark = 120;
inline constexpr long kHandshakeMark = 150;
inline constexpr long kBatchMark = 190;

// Every procedure call as "family:Operation".
struct CallLog {
    std::vector<std::string> calls;
};

// Overrides nothing but Unsupported, so an entry reaches the log only where a procedure of the
// base class ends in that hook. The operation name passed there becomes the second half of the
// entry: "seq" and "ResetController" give "seq:ResetController". The log is held by reference and
// has to outlive the family.
class RecordingFamily : public FamilyProcedures
{
public:
    RecordingFamily(ProtocolSession& session, CallLog& log, std::string name, long mark)
        : FamilyProcedures(session)
        , m_log(log)
        , m_name(std::move(name))
        , m_mark(mark)
    {
    }

protected:
    long Unsupported(const char* operation) override
    {
        m_log.calls.push_back(m_name + ":" + operation);
        return m_mark;
    }

private:
    CallLog& m_log;
    std::string m_name;
    long m_mark;
};

// Goes further than RecordingFamily because the batch procedures work on a cache per controller
// address. Upload and download take scripted results and change the cache as a finished transfer
// would, while the single-entry procedures are only recorded and answered with kBatchMark.
class RecordingBatch : public BatchFamily
{
public:
    RecordingBatch(ProtocolSession& session, CallLog& log)
        : BatchFamily(session)
        , m_log(log)
    {
    }
    // Takes the next scripted result off the front of uploadResults, or succeeds once the list is
    // empty. With uploadResults { 2 }, the first call returns 2 and leaves the cache alone, and
    // the second returns kResultSuccess and marks the cache as uploaded. The address goes into the
    // log as a number, as in "batch:BatchUpload:5".
    long BatchUpload(uint8_t address) override
    {
        m_log.calls.push_back("batch:BatchUpload:" + std::to_string(address));
        const long r = uploadResults.empty() ? kResultSuccess : uploadResults.front();
        if (!uploadResults.empty())
            uploadResults.erase(uploadResults.begin());
        // A failed upload must not mark the cache, or later reads would take it for data from the
        // panel.
        if (r == kResultSuccess && markUploaded)
            FindOrCreateCache(address).SetUploaded();
        return r;
    }
    // Uses downloadResults in the same way as BatchUpload uses its own list. On a failure the
    // cache keeps its changed entries, so a test can still see what was not sent.
    long BatchDownload(uint8_t address) override
    {
        m_log.calls.push_back("batch:BatchDownload:" + std::to_string(address));
        const long r = downloadResults.empty() ? kResultSuccess : downloadResults.front();
        if (!downloadResults.empty())
            downloadResults.erase(downloadResults.begin());
        // A batch that went through leaves nothing changed, as the panel took every entry.
        if (r == kResultSuccess)
            FindOrCreateCache(address).Clear();
        return r;
    }

    // The cache procedures, recorded like the families' procedures.
    long DownFormula(uint8_t, uint8_t, uint8_t, const std::string&) override { return Record("DownFormula"); }
    long DownDevice(uint8_t, uint8_t, uint8_t, const std::string&, const std::string&, uint8_t, uint8_t,
        uint8_t, uint8_t) override
    {
        return Record("DownDevice");
    }
    long GetSystemData(uint8_t, SystemData&) override { return Record("GetSystemData"); }
    long UpDevice(uint8_t, uint8_t, uint8_t, DeviceDefinition&) override { return Record("UpDevice"); }
    long UpFormula(uint8_t, uint8_t, int16_t, std::string&) override { return Record("UpFormula"); }
    long DownManualKey(uint8_t, uint8_t, uint8_t, uint8_t, const std::string&) override
    {
        return Record("DownManualKey");
    }
    long UpManualKey(uint8_t, uint8_t, uint8_t, uint8_t, std::string&) override
    {
        return Record("UpManualKey");
    }
    long UpMultiKz(uint8_t, uint8_t, uint8_t, uint8_t, MultiKzPoint&) override { return Record("UpMultiKz"); }
    long DownMultiKz(
        uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, const std::string&, const std::string&) override
    {
        return Record("DownMultiKz");
    }
    long DownTelKey(uint8_t, uint8_t, uint8_t, uint8_t, const std::string&) override
    {
        return Record("DownTelKey");
    }
    long DownBroadKey(uint8_t, uint8_t, uint8_t, uint8_t, const std::string&) override
    {
        return Record("DownBroadKey");
    }
    long UpTelBroadKey(uint8_t, uint8_t, uint8_t, uint8_t, std::string&) override
    {
        return Record("UpTelBroadKey");
    }
    long UpRunRecordFromCache(int, RunRecord&) override { return Record("UpRunRecordFromCache"); }
    long UpAlarmRecordFromCache(int, RunRecord&) override { return Record("UpAlarmRecordFromCache"); }
    long UpOperationRecordFromCache(int, RunRecord&) override { return Record("UpOperationRecordFromCache"); }

    // Marks one entry of a controller's cache as changed and not yet sent.
    void AddChange(uint8_t address) { FindOrCreateCache(address).Formulas().push_back({ "1\t", true }); }

    // Both lists are used up from the front, one entry a call, so a test fills them in the order
    // in which it expects the transfers.
    std::vector<long> uploadResults;
    std::vector<long> downloadResults;
    // Set to false, an upload reports success but the cache stays without its uploaded mark.
    bool markUploaded = true;

protected:
    // Catches the operations that have no override above, so they too show up under "batch:" with
    // the same mark.
    long Unsupported(const char* operation) override { return Record(operation); }

private:
    long Record(const char* operation)
    {
        m_log.calls.push_back(std::string("batch:") + operation);
        return kBatchMark;
    }

    CallLog& m_log;
};

class ComFixture : public ::testing::Test
{
protected:
    // The order matters: Create calls Environment, which copies the folder path, and the prompter
    // has to be in place before the control exists.
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qel-com-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        std::filesystem::create_directory(m_folder / "Log");
        // An error from the scripted prompter fails the running test without ending it.
        m_prompter.setErrorHandler([](const QString& error) { ADD_FAILURE() << error.toStdString(); });
        m_guard = std::make_unique<prompter::ScopedPrompter>(m_prompter);
        m_control = Create();
    }
    // The control goes first, so that whatever it does on its release still finds the prompter and
    // the log folder. The folder is removed last.
    void TearDown() override
    {
        m_control.Reset();
        m_guard.reset();
        std::filesystem::remove_all(m_folder);
    }

    // The hooks capture this fixture and read its flags at the time of the call, so a test can set
    // m_refuseOpen after the control was made. A control built from this environment must not
    // outlive the fixture.
    QelComEnvironment Environment()
    {
        QelComEnvironment environment;
        environment.clock = &m_clock;
        environment.logFolder = m_folder;
        environment.openPort = [this](int com) -> std::unique_ptr<serial::SerialPort> {
            // Recorded before the refusal is looked at, so refused attempts are counted too.
            m_openedComs.push_back(com);
            if (m_refuseOpen)
                return nullptr;
            auto port = std::make_unique<serial::FakeSerialPort>(m_clock);
            // The plain pointer is taken before ownership leaves with the return, and is valid
            // only while the receiver keeps the port. m_portAlive is shared and can still be read
            // after that.
            m_port = port.get();
            m_portAlive = port->Alive();
            return port;
        };
        environment.makeSequenced = [this](ProtocolSession& s) {
            return std::make_unique<RecordingFamily>(s, m_log, "seq", kSequencedMark);
        };
        environment.makeHandshake = [this](ProtocolSession& s) {
            return std::make_unique<RecordingFamily>(s, m_log, "hs", kHandshakeMark);
        };
        environment.createTestDialog = [this](CCommTestDlg& dialog, uint8_t com, CommTestOwner owner, int iParam,
                                           uint8_t controller, int protocol) {
            // With the refusal set, the dialog's Create is not called at all and the owner is not
            // moved from.
            return !m_refuseTestDialog && dialog.Create(com, std::move(owner), iParam, controller, protocol);
        };
        environment.makeBatch = [this](ProtocolSession& s) {
            auto batch = std::make_unique<RecordingBatch>(s, m_log);
            m_batch = batch.get();
            return batch;
        };
        return environment;
    }

    // The downcast holds because the object was made as a CQelComCtl just above. The check is an
    // EXPECT because the ASSERT macros of GoogleTest need a function that returns void.
    comlite::ComPtr<CQelComCtl> Create()
    {
        comlite::ComPtr<IQelComCtl> control;
        const auto hr = comlite::CreateComObject<CQelComCtl>(
            nullptr, IQelComCtl::Iid, control.PutVoid(), Environment());
        EXPECT_EQ(hr, comlite::S_OK);
        return comlite::ComPtr<CQelComCtl>(static_cast<CQelComCtl*>(control.Get()));
    }

    // Opens COM 1 every time. The result starts at -1, so an open that never writes it cannot pass
    // for a success.
    LONG Open(BYTE protocol, BYTE controller = 1, INT iParam = 0)
    {
        LONG result = -1;
        m_control->OpenQelCom(1, controller, protocol, iParam, &result);
        return result;
    }

    // Declared ahead of the control, and so destroyed after it, because the control and the fake
    // ports hold on to this clock.
    timing::ManualClock m_clock { 1000 };
    std::filesystem::path m_folder;
    prompter::ScriptedPrompter m_prompter;
    std::unique_ptr<prompter::ScopedPrompter> m_guard;
    CallLog m_log;
    serial::FakeSerialPort* m_port = nullptr;
    std::shared_ptr<const bool> m_portAlive; // of the port opened last: false once it is closed
    RecordingBatch* m_batch = nullptr;
    std::vector<int> m_openedComs;
    bool m_refuseOpen = false;
    bool m_refuseTestDialog = false; // the communication-test window cannot be created
    // Declared last, so it is destroyed first even if TearDown did not run, while the log, clock
    // and flags that its hooks use still exist.
    comlite::ComPtr<CQelComCtl> m_control;
};

// A text argument that frees itself.
inline comlite::ComBstr Text(const char* utf8)
{
    return comlite::ComBstr::FromUtf8(utf8);
}

} // namespace qelcom::testing
