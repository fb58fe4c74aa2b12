#pragma once

#include "BatchRecords.h"
#include "CDefinitionCache.h"
#include "FamilyProcedures.h"
#include "TransferProgress.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qelcom
{

class BatchTransfer;

// The batch family (ProtocolCode 191, 193, 196, 38400 baud): downloads and reads work on the
// definition cache of the opened controller; the cache travels to and from the panel in one batch
// (BatchDownload when the port closes, BatchUpload before the first read).
class BatchFamily : public FamilyProcedures
{
public:
    using ProgressFactory = std::function<std::unique_ptr<TransferProgress>()>;

    // The transfers show the transfer-progress dialog (a silent pump without a widget application).
    explicit BatchFamily(ProtocolSession& session);
    ~BatchFamily() override;

    // The cache of a controller, or nothing.
    CDefinitionCache* FindCache(uint8_t controllerAddress);
    // The cache of a controller, created empty and appended when there is none.
    CDefinitionCache& FindOrCreateCache(uint8_t controllerAddress);
    // Empties and removes every cache.
    void ClearCaches();
    std::size_t CacheCount() const { return m_caches.size(); }

    // True when the controller's cache holds changed entries that no download has sent.
    bool HasUnsentChanges(uint8_t controllerAddress);

    // Sends the changed entries of a controller's cache in one batch; the result code. The changed
    // marks are cleared only when the whole batch went through, so a retry sends everything again.
    virtual long BatchDownload(uint8_t controllerAddress);
    // Fetches everything of a controller into its cache; the result code.
    virtual long BatchUpload(uint8_t controllerAddress);

    // The telephone/broadcast records carry no sum the panel checks, so a download that sent some is
    // read back before it counts: the panel's copy of each key sent, against what was sent.
    struct TelBroadCheck {
        long result = 0; // the read-back's result code
        bool carried = true; // false: the panel's upload has no telephone/broadcast section to compare
        std::vector<batch::TelBroadPlace> differing; // keys the panel lacks or holds otherwise
    };
    // True when the last download of the controller went through and sent telephone/broadcast keys.
    bool DownloadToCheck(uint8_t controllerAddress) const;
    // Reads the panel's definitions into a scratch cache (the controller's cache and its marks stay as
    // they are) and compares the telephone/broadcast keys the last download sent.
    virtual TelBroadCheck CheckTelBroadKeys(uint8_t controllerAddress);
    // The check found the download wrong: the controller's cache goes back to what it was before that
    // download, every entry it sent changed again, so that the next download sends the whole set.
    void UndoDownload(uint8_t controllerAddress);

    // The records the last batch upload brought in: run (0), alarm (1) and operation (2) records.
    virtual long UpRunRecordFromCache(int index, RunRecord& out);
    virtual long UpAlarmRecordFromCache(int index, RunRecord& out);
    virtual long UpOperationRecordFromCache(int index, RunRecord& out);

    // The totals the cache can tell (also used, without prompts, by codes 190 and 195).
    long GetSystemDataFromCache(SystemData& out);

    // The progress dialog of the last transfer stays until CloseQelCom or the next transfer.
    void SetProgressFactory(ProgressFactory factory) { m_makeProgress = std::move(factory); }
    TransferProgress* Progress() { return m_progress.get(); }
    void DestroyProgressDialog() { m_progress.reset(); }

    ArgumentRules::FormulaCharacters FormulaAlphabet() override;
    // The cache procedures behind the interface operations.
    long DownFormula(uint8_t id, uint8_t type, uint8_t formulaType, const std::string& formula) override;
    long DownDevice(uint8_t id, uint8_t loop, uint8_t address, const std::string& device,
        const std::string& description, uint8_t prop, uint8_t trayRoad, uint8_t trayNo,
        uint8_t trayCode) override;
    long GetSystemData(uint8_t id, SystemData& out) override;
    long UpDevice(uint8_t id, uint8_t loop, uint8_t address, DeviceDefinition& out) override;
    long UpFormula(uint8_t id, uint8_t formulaType, int16_t index, std::string& formula) override;
    long DownManualKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long UpManualKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device) override;
    long UpMultiKz(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, MultiKzPoint& out) override;
    long DownMultiKz(uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, uint8_t prop,
        const std::string& device, const std::string& description) override;
    long DownTelKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long DownBroadKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device) override;
    long UpTelBroadKey(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device) override;

private:
    // The cache of the opened controller, made when missing.
    CDefinitionCache& OpenedCache();
    long DownTelBroadKey(uint8_t loop, uint8_t group, uint8_t key, const std::string& device, uint8_t kind);
    long RecordFromCache(
        const std::vector<CacheRecord>& records, std::optional<std::size_t> at, RunRecord& out);
    TransferProgress& NewProgress();
    using Transfer = std::function<long(BatchTransfer&)>;
    // Runs one transfer with a new progress window, marked running meanwhile.
    long RunTransfer(const Transfer& run);

    // The last download that went through: the controller, its cache as it was before, and the
    // telephone/broadcast records it sent.
    struct LastDownload {
        uint8_t controller = 0;
        CDefinitionCache before;
        std::vector<std::vector<uint8_t>> sentTelBroad;
    };

    std::vector<std::unique_ptr<CDefinitionCache>> m_caches;
    std::optional<LastDownload> m_lastDownload;
    ProgressFactory m_makeProgress;
    std::unique_ptr<TransferProgress> m_progress;
};

} // namespace qelcom
