#pragma once

#include "CDefinitionCache.h"
#include "FamilyProcedures.h"
#include "TransferProgress.h"

#include <functional>
#include <memory>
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
    // Runs one transfer of a controller's cache with a new progress window, marked running meanwhile.
    long RunTransfer(uint8_t controllerAddress, long (BatchTransfer::*run)(CDefinitionCache&));

    std::vector<std::unique_ptr<CDefinitionCache>> m_caches;
    ProgressFactory m_makeProgress;
    std::unique_ptr<TransferProgress> m_progress;
};

} // namespace qelcom
