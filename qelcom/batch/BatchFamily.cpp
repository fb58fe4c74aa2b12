/*
 * Keeps one definition cache per controller and answers the single-item calls from it. The Down
 * methods edit the cache and mark entries changed, and the Up methods read it, both for the
 * session's current controller. Talking to the panel is left to BatchDownload, BatchUpload and
 * CheckTelBroadKeys, which take an explicit address and go through RunTransfer. A successful
 * download is remembered together with the cache as it stood before, which the key check and the
 * undo rely on.
 */
#include "BatchFamily.h"

#include "BatchRecords.h"
#include "BatchTransfer.h"
#include "CTransferProgressDlg.h"
#include "Gbk.h"
#include "WireCodec.h"

#include <cstdio>

namespace qelcom
{

namespace
{

    using namespace batch;

    // Loops 63-66 take only devices of type 40.
    constexpr uint8_t kFirstSpecialLoop = 63;
    constexpr uint8_t kLastSpecialLoop = 66;
    constexpr uint32_t kSpecialLoopType = 40;
    // Offset and length of the type field within a device code: in "06300140" it is the final
    // "40".
    constexpr std::size_t kTypeField = 6;
    constexpr std::size_t kTypeFieldChars = 2;
    constexpr const char* kNoDevice = "00000000";
    constexpr const char* kUndefined = "未定义";
    constexpr const char* kSixZeros = "000000";
    constexpr const char* kNoTelDevice = "00000099";
    constexpr std::size_t kSixChars = 6;
    // Room for the six digits UpDevice prints, with the terminator.
    constexpr std::size_t kCodeRoom = 16;

    // What a formula record carries: hexadecimal digits, "*" (the digit A) and "#" (the digit B); only
    // the lower-case "x" is a separator.
    constexpr ArgumentRules::FormulaCharacters kFormulaRecordCharacters { "0123456789ABCDEFabcdef*#", "x" };

    // What a key that starts no device holds, as the host downloads a freed key.
    constexpr const char* kFreeKeyCode = "00000003";

    std::string StarToA(const std::string& code)
    {
        return ReplaceChar(code, '*', 'A');
    }

} // namespace

BatchFamily::BatchFamily(ProtocolSession& session)
    : FamilyProcedures(session)
    , m_makeProgress([] { return CreateTransferProgress(); })
{
}

BatchFamily::~BatchFamily() = default;

CDefinitionCache* BatchFamily::FindCache(uint8_t controllerAddress)
{
    for (const auto& cache : m_caches)
        if (cache->ControllerAddress() == controllerAddress)
            return cache.get();
    return nullptr;
}

// The caches are held by pointer, so a reference returned here stays valid when a later controller
// makes the vector grow. ClearCaches ends it.
CDefinitionCache& BatchFamily::FindOrCreateCache(uint8_t controllerAddress)
{
    if (CDefinitionCache* cache = FindCache(controllerAddress))
        return *cache;
    m_caches.push_back(std::make_unique<CDefinitionCache>(controllerAddress));
    return *m_caches.back();
}

void BatchFamily::ClearCaches()
{
    m_progress.reset();
    m_caches.clear();
}

// Looks up without creating, so asking about a controller never seen leaves no empty cache behind.
bool BatchFamily::HasUnsentChanges(uint8_t controllerAddress)
{
    CDefinitionCache* cache = FindCache(controllerAddress);
    return cache != nullptr && cache->HasChanges();
}

// The address is read from the session at each call, so changing the controller there redirects
// the next edit or read to another cache.
CDefinitionCache& BatchFamily::OpenedCache()
{
    return FindOrCreateCache(Session().values.controller);
}

TransferProgress& BatchFamily::NewProgress()
{
    // A transfer replaces the dialog an earlier transfer left on screen.
    m_progress.reset();
    // The factory may be unset or return null; the default dialog then takes its place.
    m_progress = m_makeProgress ? m_makeProgress() : nullptr;
    if (!m_progress)
        m_progress = CreateTransferProgress();
    return *m_progress;
}

// The transfer object lives only for this call, so whatever a caller needs from it, such as the
// records sent or read, has to be copied out inside `run`. The progress object outlives the call
// and stays until the next transfer or ClearCaches.
long BatchFamily::RunTransfer(const Transfer& run)
{
    TransferProgress& progress = NewProgress();
    BatchTransfer transfer(
        Session().link, Session().values.receiveTimeoutMs, Session().values.protocol, progress);
    progress.SetRunning(true);
    const long result = run(transfer);
    progress.SetRunning(false);
    return result;
}

long BatchFamily::BatchDownload(uint8_t controllerAddress)
{
    CDefinitionCache& cache = FindOrCreateCache(controllerAddress);
    // Forgotten before the attempt, so after a failed download neither the check nor the undo can
    // refer to an older one.
    m_lastDownload.reset();
    // Taken before the transfer, which works on the cache itself, so that UndoDownload has the
    // earlier state to put back.
    LastDownload last { controllerAddress, cache, {} };
    const long result = RunTransfer([&](BatchTransfer& transfer) {
        const long r = transfer.Download(cache);
        last.sentTelBroad = transfer.SentTelBroadRecords();
        return r;
    });
    if (result == kResultSuccess)
        m_lastDownload = std::move(last);
    return result;
}

long BatchFamily::BatchUpload(uint8_t controllerAddress)
{
    CDefinitionCache& cache = FindOrCreateCache(controllerAddress);
    return RunTransfer([&](BatchTransfer& transfer) { return transfer.Upload(cache); });
}

// True only if the latest download succeeded, went to this controller and sent at least one
// telephone or broadcast record.
bool BatchFamily::DownloadToCheck(uint8_t controllerAddress) const
{
    return m_lastDownload && m_lastDownload->controller == controllerAddress
        && !m_lastDownload->sentTelBroad.empty();
}

BatchFamily::TelBroadCheck BatchFamily::CheckTelBroadKeys(uint8_t controllerAddress)
{
    TelBroadCheck check;
    // With nothing to compare, the default result is returned and no transfer runs.
    if (!DownloadToCheck(controllerAddress))
        return check;
    // The panel is read into a throwaway cache, so the check leaves the controller's own cache and
    // its unsent edits as they are.
    CDefinitionCache scratch(controllerAddress);
    check.result = RunTransfer([&](BatchTransfer& transfer) {
        const long r = transfer.Upload(scratch);
        if (r == kResultSuccess) {
            check.carried = transfer.TelBroadCarried();
            check.differing = TelBroadDifferences(m_lastDownload->sentTelBroad, transfer.ReadTelBroadRecords());
        }
        return r;
    });
    // If the upload did not carry these records, differences found against them mean nothing and
    // are dropped.
    if (!check.carried)
        check.differing.clear();
    return check;
}

void BatchFamily::UndoDownload(uint8_t controllerAddress)
{
    if (!m_lastDownload || m_lastDownload->controller != controllerAddress)
        return;
    // Replaces the whole cache, including edits made since the download. The remembered state is
    // moved out and then reset, so a second undo does nothing.
    FindOrCreateCache(controllerAddress) = std::move(m_lastDownload->before);
    m_lastDownload.reset();
}

// --- Downloads into the cache -------------------------------------------------------------------

long BatchFamily::DownDevice(uint8_t /*id*/, uint8_t loop, uint8_t address, const std::string& device,
    const std::string& description, uint8_t prop, uint8_t trayRoad, uint8_t trayNo, uint8_t trayCode)
{
    CDefinitionCache& cache = OpenedCache();
    // The panel keeps nothing else on those loops: the device is refused, so that the caller reports
    // it as not downloaded instead of the panel lacking it unnoticed.
    if (loop >= kFirstSpecialLoop && loop <= kLastSpecialLoop) {
        // The length test keeps substr from throwing on a code shorter than the offset; such a
        // code gets an empty type field.
        const std::string typeField
            = device.size() > kTypeField ? device.substr(kTypeField, kTypeFieldChars) : "";
        if (CDefinitionCache::CodeKey(typeField) != kSpecialLoopType)
            return kResultInvalidParameter;
    }
    // When the device is not found, the position is where the new entry is inserted.
    const DevicePlace place = cache.FindDevice(loop, address, device);
    CacheDevice entry;
    if (place.found)
        entry = cache.Devices()[place.position]; // keeps the panel's lead and tail bytes
    entry.loop = loop;
    entry.address = address;
    entry.code = device;
    entry.description = description;
    entry.type = prop;
    entry.keyLoop = trayRoad;
    entry.keyGroup = trayNo;
    entry.keyNumber = trayCode;
    entry.changed = true;
    std::vector<CacheDevice>& devices = cache.Devices();
    if (place.found) {
        // An unchanged code keeps its place in the order, so the entry can be overwritten where it
        // stands.
        if (devices[place.position].code == device) {
            devices[place.position] = entry;
        } else {
            // The slot takes another device: the one entry moves to where its new code sorts, so the
            // batch never carries the slot's older code (which the panel could end up holding).
            devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(place.position));
            // The insertion point is asked for after the erase, because removing the old entry
            // shifts those behind it down by one.
            devices.insert(
                devices.begin() + static_cast<std::ptrdiff_t>(cache.DeviceInsertionPoint(device)), entry);
        }
    } else {
        devices.insert(devices.begin() + static_cast<std::ptrdiff_t>(place.position), entry);
    }
    // The panel reads a device's key from the keys that name its code: the key downloaded with the device
    // names it, new entry or not, and a key that named it before is freed, so that the next upload reads
    // back the binding downloaded and no second key starts the device. A key another device of the same
    // code (on another loop) names is that device's and stays. An empty slot names no key.
    if (device.compare(0, kSixChars, kSixZeros) == 0)
        return kResultSuccess;
    // A zero in any part means the device comes without a key; keys that named it are then still
    // freed below.
    const bool keyed = trayRoad != 0 && trayNo != 0 && trayCode != 0;
    // Looked up again by loop and address, since the moves above can leave the earlier position
    // pointing at another device.
    const std::optional<std::size_t> at = cache.FindDeviceAt(loop, address);
    if (!at)
        return kResultSuccess;
    const CacheDevice& taken = devices[*at];
    for (CacheManualKey& key : cache.ManualKeys()) {
        // For example, a device moved from key 1/2/3 to 1/2/4 frees 1/2/3 and marks it changed,
        // while 1/2/4 is skipped here and set after the loop.
        const bool downloadedKey = keyed && key.loop == trayRoad && key.group == trayNo && key.key == trayCode;
        if (key.code == device && !downloadedKey && !cache.KeyNamesAnother(taken, key.loop, key.group, key.key)) {
            key.code = kFreeKeyCode;
            key.changed = true;
        }
    }
    if (keyed) {
        // Whatever device this key named before is overwritten.
        CacheManualKey& key = cache.ManualKeyAt(trayRoad, trayNo, trayCode);
        key.code = device;
        key.changed = true;
    }
    return kResultSuccess;
}

long BatchFamily::DownManualKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    CDefinitionCache& cache = OpenedCache();
    // A position with a zero part is ignored, yet reported as success.
    if (loop != 0 && keyGroup != 0 && keyAddress != 0) {
        CacheManualKey& key = cache.ManualKeyAt(loop, keyGroup, keyAddress);
        key.code = StarToA(device);
        key.changed = true;
    }
    return kResultSuccess;
}

ArgumentRules::FormulaCharacters BatchFamily::FormulaAlphabet()
{
    return kFormulaRecordCharacters;
}

long BatchFamily::DownFormula(
    uint8_t /*id*/, uint8_t type, uint8_t /*formulaType*/, const std::string& formula)
{
    CDefinitionCache& cache = OpenedCache();
    // Returns before the type is looked at, so an empty formula neither adds an entry nor clears
    // the list, even with type 0.
    if (formula == kEmptyFormula)
        return kResultSuccess;
    // A formula longer than its record is refused rather than cut.
    if (!FormulaFits(formula))
        return kResultInvalidParameter;
    // Type 0 starts a new list and other types append, so the order of calls matters: types 0, 1,
    // 1 leave three formulas, and a further 0 leaves just that one. A formula refused above leaves
    // the old list standing.
    if (type == 0) {
        cache.Formulas().clear();
        cache.DropHeldFormulas();
    }
    cache.Formulas().push_back({ formula, true });
    return kResultSuccess;
}

long BatchFamily::DownMultiKz(uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress,
    uint8_t prop, const std::string& device, const std::string& description)
{
    CDefinitionCache& cache = OpenedCache();
    if (loop == 0 || keyGroup == 0 || keyAddress == 0)
        return kResultSuccess;
    // An index is kept rather than a reference, because the push_back below may reallocate the
    // list; the reference is taken only once the point exists.
    const auto at = cache.FindMultiKz(loop, keyGroup, keyAddress);
    if (!at) {
        CacheMultiKz point;
        point.loop = loop;
        point.group = keyGroup;
        point.key = keyAddress;
        cache.MultiKz().push_back(point);
    }
    CacheMultiKz& point = at ? cache.MultiKz()[*at] : cache.MultiKz().back();
    point.code = StarToA(device);
    point.description = description;
    point.type = prop;
    point.changed = true;
    return kResultSuccess;
}

long BatchFamily::DownTelBroadKey(
    uint8_t loop, uint8_t group, uint8_t key, const std::string& device, uint8_t kind)
{
    CDefinitionCache& cache = OpenedCache();
    std::string code = StarToA(device);
    // Any code starting with six zeros, whatever follows, is stored as the one no-device code:
    // "00000040" becomes "00000099".
    if (code.compare(0, kSixChars, kSixZeros) == 0)
        code = kNoTelDevice;
    if (loop == 0 || group == 0 || key == 0)
        return kResultSuccess;
    // Group and key are combined into one position value; a pair whose value does not fit a byte
    // is refused before the cache is touched.
    if (!wire::FitsByte(wire::TelBroadPositionValue(group, key)))
        return kResultInvalidParameter;
    // Telephone and broadcast keys share one list and are found by position alone, so a broadcast
    // key downloaded to a telephone key's place replaces it, kind included.
    const auto at = cache.FindTelBroadKey(loop, group, key);
    if (!at) {
        CacheTelBroadKey entry;
        entry.loop = loop;
        entry.group = group;
        entry.key = key;
        cache.TelBroadKeys().push_back(entry);
    }
    CacheTelBroadKey& entry = at ? cache.TelBroadKeys()[*at] : cache.TelBroadKeys().back();
    entry.code = code;
    entry.kind = kind;
    entry.changed = true;
    return kResultSuccess;
}

long BatchFamily::DownTelKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    return DownTelBroadKey(loop, keyGroup, keyAddress, device, CacheTelBroadKey::kTelephone);
}

long BatchFamily::DownBroadKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device)
{
    return DownTelBroadKey(loop, keyGroup, keyAddress, device, CacheTelBroadKey::kBroadcast);
}

// --- Reads from the cache -----------------------------------------------------------------------

long BatchFamily::UpDevice(uint8_t /*id*/, uint8_t loop, uint8_t address, DeviceDefinition& out)
{
    CDefinitionCache& cache = OpenedCache();
    // A loop above the cached count gives the timeout result, while an unused address on an
    // existing loop succeeds with a placeholder.
    if (loop > cache.LoopCount())
        return kResultTimeout;
    if (const auto at = cache.FindDeviceAt(loop, address)) {
        const CacheDevice& d = cache.Devices()[*at];
        out.device = d.code;
        out.description = d.description;
        out.prop = d.type;
        out.trayRoad = d.keyLoop;
        out.trayNo = d.keyGroup;
        out.trayCode = d.keyNumber;
        return kResultSuccess;
    }
    char code[kCodeRoom] = {};
    // The placeholder code is loop and address in three digits each: loop 3, address 7 gives
    // "003007".
    std::snprintf(code, sizeof code, "%03d%03d", loop, address);
    out.device = code;
    // The literal is converted because descriptions leave here in GBK.
    out.description = codepage::Utf8ToGbk(kUndefined);
    out.prop = 0;
    out.trayRoad = 0;
    out.trayNo = 0;
    out.trayCode = 0;
    return kResultSuccess;
}

long BatchFamily::UpFormula(uint8_t /*id*/, uint8_t /*formulaType*/, int16_t index, std::string& formula)
{
    CDefinitionCache& cache = OpenedCache();
    const auto at = cache.FormulaIndex(index);
    // On failure the caller's string is left untouched.
    if (!at)
        return kResultInvalidParameter;
    formula = cache.Formulas()[*at].text;
    return kResultSuccess;
}

long BatchFamily::UpManualKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device)
{
    CDefinitionCache& cache = OpenedCache();
    if (const auto at = cache.FindManualKey(loop, keyGroup, keyAddress)) {
        std::string& code = cache.ManualKeys()[*at].code;
        // The replacement is written back to the cache as well as returned, without marking the
        // key changed.
        code = ReplaceChar(code, 'a', '*');
        device = code;
    } else {
        // A position without a key is no error: the caller gets success and the all-zero code.
        device = kNoDevice;
    }
    return kResultSuccess;
}

long BatchFamily::UpMultiKz(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, MultiKzPoint& out)
{
    CDefinitionCache& cache = OpenedCache();
    // The point is read as a device, at the shifted loop and an address built from group and key,
    // not from the list that DownMultiKz fills.
    const auto deviceLoop = static_cast<uint8_t>(loop + kMultiKzLoopOffset);
    const uint8_t address = MultiKzAddress(keyGroup, keyAddress);
    if (const auto at = cache.FindDeviceAt(deviceLoop, address)) {
        CacheDevice& d = cache.Devices()[*at];
        // This also changes the code held in the device list, not just the answer.
        d.code = ReplaceChar(d.code, 'a', '*');
        out.prop = d.type;
        out.device = d.code;
        out.description = d.description;
    } else {
        out.prop = 0;
        out.device = kNoDevice;
        out.description = kNoDevice;
    }
    return kResultSuccess;
}

long BatchFamily::UpTelBroadKey(
    uint8_t /*id*/, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, std::string& device)
{
    CDefinitionCache& cache = OpenedCache();
    // Finds a key of either kind, since the look-up goes by position; the kind is not reported.
    if (const auto at = cache.FindTelBroadKey(loop, keyGroup, keyAddress)) {
        std::string& code = cache.TelBroadKeys()[*at].code;
        code = ReplaceChar(code, 'a', '*');
        device = code;
    } else {
        device = kNoDevice;
    }
    return kResultSuccess;
}

long BatchFamily::GetSystemData(uint8_t /*id*/, SystemData& out)
{
    // Answered from the cache, with no exchange with the panel, so the totals include edits not
    // yet downloaded.
    return GetSystemDataFromCache(out);
}

long BatchFamily::GetSystemDataFromCache(SystemData& out)
{
    CDefinitionCache& cache = OpenedCache();
    // Fields not set below go back to their defaults instead of keeping what the caller passed in.
    out = SystemData {};
    // Every header form leaves the loop count in the cache: the 190-byte form carries it, the others
    // give the highest loop uploaded.
    out.totalLoop = static_cast<int16_t>(cache.LoopCount());
    out.totalDev = static_cast<int16_t>(cache.Devices().size());
    out.totalEquNormal = static_cast<int16_t>(cache.Formulas().size());
    out.totalMulKz = static_cast<int16_t>(cache.MultiKz().size());
    return kResultSuccess;
}

long BatchFamily::RecordFromCache(
    const std::vector<CacheRecord>& records, std::optional<std::size_t> at, RunRecord& out)
{
    // The three record readers share this: each passes its own list with the index already
    // resolved against that list, and an unresolved one leaves `out` untouched.
    if (!at)
        return kResultInvalidParameter;
    const CacheRecord& r = records[*at];
    out.recordType = r.type;
    out.occurTime = r.time;
    out.deviceId = r.code;
    out.description = r.description;
    return kResultSuccess;
}

long BatchFamily::UpRunRecordFromCache(int index, RunRecord& out)
{
    CDefinitionCache& cache = OpenedCache();
    return RecordFromCache(cache.RunRecords(), cache.RunRecordIndex(index), out);
}

long BatchFamily::UpAlarmRecordFromCache(int index, RunRecord& out)
{
    CDefinitionCache& cache = OpenedCache();
    return RecordFromCache(cache.AlarmRecords(), cache.AlarmRecordIndex(index), out);
}

long BatchFamily::UpOperationRecordFromCache(int index, RunRecord& out)
{
    CDefinitionCache& cache = OpenedCache();
    return RecordFromCache(cache.OperationRecords(), cache.OperationRecordIndex(index), out);
}

} // namespace qelcom
