/*
 * Runs both directions of the batch dialogue on one serial link: a block goes out, the panel's
 * answer is awaited, and a missing or wrong answer ends the transfer with a result code. A
 * download lays the held entries into the cache, sends the changed entries list by list, and
 * closes a section with an end record whose answer names what the panel takes next. An upload
 * turns the header's counts into a table of sections, and one loop requests, slices and decodes
 * them into the cache. The section order matters, because later sections complete entries that
 * earlier ones created. Unsent entries leave the cache only after a download's last
 * acknowledgement; an upload holds them apart before it clears the lists.
 */
#include "BatchTransfer.h"

#include "BatchRecords.h"
#include "ResultCodes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>

namespace qelcom
{

namespace
{

    using namespace batch;

    constexpr std::size_t kUpdateEvery = 10; // the bar moves at the 1st, 11th, 21st ... record of a section
    constexpr std::size_t kHeaderWaitFactor = 4;
    // Bytes the panel delivers per request. A block must be a whole multiple of its section's
    // record size, since the next request goes out when the section's byte count divides by it:
    // 256 / 2 = 128 primary records, 1008 / 28 = 36 secondary records, 1024 / 32 = 32 event
    // records.
    constexpr std::size_t kPrimaryBlock = 256;
    constexpr std::size_t kDefinitionBlock = 256;
    constexpr std::size_t kSecondaryBlock = 1008;
    constexpr std::size_t kRecordBlock = 1024;
    constexpr std::size_t kWholeSection = 0;
    constexpr std::size_t kTextRoom = 256;
    constexpr const char* kLogFlush = "";

    // The arguments must match the format's conversions. vsnprintf cuts a longer result to 255
    // bytes plus the terminator instead of writing past the buffer.
    std::string Format(const char* format, ...)
    {
        char text[kTextRoom];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        return text;
    }

    int AsInt(uint32_t value)
    {
        return static_cast<int>(value);
    }

} // namespace

// One row of the upload's table. The loop in Upload learns everything that differs between
// sections from these fields, so a new section needs a row and no code in the loop.
struct BatchTransfer::UploadSection {
    uint32_t count = 0;
    std::size_t recordSize = 0;
    std::size_t block = 0; // kWholeSection: one request for the whole section
    uint32_t waitMs = 0;
    // Returned when a record does not arrive in time: the definition sections report a wrong
    // reply, the event record sections a time-out.
    long missingResult = kResultWrongReply;
    bool alwaysRequest = false; // the request goes out even for an empty section
    const char* startText = "";
    // This text and failText are formatted with exactly two integers, the record's number and the
    // section's count, so each needs two %d.
    const char* recordText = "";
    const char* failText = "";
    // The record is a view into the link's receive buffer, so a handler copies whatever it keeps.
    // The index counts from 0 within the section.
    std::function<void(std::span<const uint8_t> record, std::size_t index)> take;
};

// The link and the progress are held by reference and must outlive the transfer.
BatchTransfer::BatchTransfer(CSerialLink& link, int timeoutMs, int protocolCode, TransferProgress& progress)
    : m_link(link)
    , m_timeoutMs(timeoutMs)
    , m_protocol(protocolCode)
    , m_progress(progress)
{
}

bool BatchTransfer::SendBytes(const std::vector<uint8_t>& bytes)
{
    // The send buffer is replaced, not extended, so one call puts exactly these bytes on the line.
    m_link.SendBuffer() = bytes;
    return m_link.Send();
}

std::optional<uint8_t> BatchTransfer::ReadAck(uint32_t waitMs)
{
    if (!m_link.Receive(1, waitMs, -1))
        return std::nullopt;
    // Only the first byte counts as the answer; later ones in the buffer are ignored here.
    return m_link.ReceiveBuffer().front();
}

// Silence and a wrong byte give different codes, so a caller can tell a mute panel from one that
// refused.
long BatchTransfer::ExpectAck(uint32_t waitMs, uint8_t expected)
{
    const std::optional<uint8_t> ack = ReadAck(waitMs);
    if (!ack)
        return kResultTimeout;
    return *ack == expected ? kResultSuccess : kResultWrongReply;
}

long BatchTransfer::SendRecord(const std::vector<uint8_t>& record, uint32_t waitMs, uint8_t expected)
{
    if (!SendBytes(record))
        return kResultInternalError;
    m_link.LogOperation(kLogFlush, true);
    return ExpectAck(waitMs, expected);
}

// A record is answered with its own section's byte, an end record with the byte of the section
// that follows. Any early return leaves the changed flags and the held entries as they are, so a
// later call sends the whole batch again.
long BatchTransfer::Download(CDefinitionCache& cache)
{
    using C = CDefinitionCache;
    // Cleared first, so that a failed download does not show the records of an earlier one.
    m_sentTelBroad.clear();
    // Entries an upload held back go with this batch, unless a later download replaced them.
    cache.LayHeld();
    // Called for its effect: it recomputes the counts read below. It must follow LayHeld, so that
    // the laid entries are counted as part of the lists.
    cache.HasChanges();
    const int devices = AsInt(cache.ChangedCount(C::kDevices));
    const int keys = AsInt(cache.ChangedCount(C::kManualKeys));
    const int formulas = AsInt(cache.ChangedCount(C::kFormulas));
    const int points = AsInt(cache.ChangedCount(C::kMultiKz));
    const int telKeys = AsInt(cache.ChangedCount(C::kTelBroadKeys));

    if (!SendBytes({ kDownloadStart }))
        return kResultInternalError;
    if (const long r = ExpectAck(T(), kReadyAck); r != kResultSuccess)
        return r;
    if (!SendBytes({ kTransferStart }))
        return kResultInternalError;
    // The range counts entries, one step each, in all sections. If the panel ends the batch early,
    // the entries it did not take are never stepped.
    m_progress.SetRange(0, AsInt(cache.ChangedTotal()));
    m_progress.SetStep(1);
    m_progress.ShowProgress("开始下载... <设备定义>");
    if (const long r = ExpectAck(T(), kDeviceAck); r != kResultSuccess)
        return r;

    // Counts the entries sent, not list positions: with 3 changed devices among 200 the texts run
    // from 1/3 to 3/3.
    int c = 0;
    for (const CacheDevice& d : cache.Devices()) {
        if (!d.changed)
            continue;
        if (const long r = SendRecord(DeviceRecord(d), HalfT(), kDeviceAck); r != kResultSuccess)
            return r;
        ++c;
        m_progress.ShowProgress(Format("正在下载... <设备定义>(%d/%d)(回路:%d)", c, devices, d.loop));
        m_progress.StepIt();
    }
    // The end record goes out even when no device was changed, because it is what moves the panel
    // on to the next section.
    if (!SendBytes(EndRecord(kDeviceRecordSize)))
        return kResultInternalError;
    m_progress.ShowProgress("开始下载... <手动键定义>");
    if (const long r = ExpectAck(TwoT(), kManualKeyAck); r != kResultSuccess)
        return r;

    c = 0;
    for (const CacheManualKey& k : cache.ManualKeys()) {
        if (!k.changed)
            continue;
        if (const long r = SendRecord(ManualKeyRecord(k), TwoT(), kManualKeyAck); r != kResultSuccess)
            return r;
        ++c;
        m_progress.ShowProgress(Format("正在下载... <手动键定义>(%d/%d)", c, keys));
        m_progress.StepIt();
    }
    if (!SendBytes(EndRecord(kManualKeyRecordSize)))
        return kResultInternalError;
    m_progress.ShowProgress("开始下载... <联动公式>");
    if (const long r = ExpectAck(TwoT(), kFormulaAck); r != kResultSuccess)
        return r;

    c = 0;
    for (std::size_t i = 0; i < cache.Formulas().size(); ++i) {
        const CacheFormula& f = cache.Formulas()[i];
        if (!f.changed)
            continue;
        // The number comes from the place in the whole list, not from c: if only the entry at
        // index 4 is changed, it is sent as number 5 while the text shows 1/1. The 16-bit field
        // limits this to 65535.
        const auto number = static_cast<uint16_t>(i + 1);
        if (const long r = SendRecord(FormulaRecord(f.text, number), T(), kFormulaAck); r != kResultSuccess)
            return r;
        ++c;
        m_progress.ShowProgress(Format("正在下载... <联动公式>(%d/%d)", c, formulas));
        m_progress.StepIt();
    }
    if (!SendBytes(EndRecord(kFormulaRecordSize)))
        return kResultInternalError;

    // The panel's answer to the formula end record tells whether it takes multi-line points.
    bool pointsSent = false;
    // These two flags decide at the end which entries stay changed because the panel never asked
    // for their section.
    bool keysSent = false;
    const std::optional<uint8_t> afterFormulas = ReadAck(T());
    if (!afterFormulas)
        return kResultTimeout;
    // The panel asks for the multi-line points or ends the batch; any other answer (a record it refused
    // as the end record arrived damaged) ends the download as failed, not as a batch without points.
    if (*afterFormulas != kMultiKzAck && *afterFormulas != kFinishedAck)
        return kResultWrongReply;
    if (*afterFormulas == kMultiKzAck) {
        m_progress.ShowProgress("开始下载... <多线制定义>");
        c = 0;
        for (const CacheMultiKz& p : cache.MultiKz()) {
            if (!p.changed)
                continue;
            if (const long r = SendRecord(MultiKzRecord(p), HalfT(), kMultiKzAck); r != kResultSuccess)
                return r;
            ++c;
            m_progress.ShowProgress(Format("正在下载... <多线制定义>(%d/%d)(回路:%d)", c, points, p.loop));
            m_progress.StepIt();
        }
        if (!SendBytes(EndRecord(kMultiKzRecordSize)))
            return kResultInternalError;
        pointsSent = true;
        const std::optional<uint8_t> afterPoints = ReadAck(TwoT());
        if (!afterPoints)
            return kResultTimeout;
        if (*afterPoints != kTelBroadAck && *afterPoints != kFinishedAck)
            return kResultWrongReply;
        if (*afterPoints == kTelBroadAck) {
            m_progress.ShowProgress("开始下载... <广播/电话分区定义>");
            c = 0;
            // Collected locally and handed to the member only after the final acknowledgement, so
            // a section that breaks off is not reported as sent.
            std::vector<std::vector<uint8_t>> sent;
            for (const CacheTelBroadKey& k : cache.TelBroadKeys()) {
                if (!k.changed)
                    continue;
                sent.push_back(TelBroadRecord(k));
                if (const long r = SendRecord(sent.back(), TwoT(), kTelBroadAck); r != kResultSuccess)
                    return r;
                ++c;
                m_progress.ShowProgress(Format("正在下载... <广播/电话分区定义>(%d/%d)", c, telKeys));
                m_progress.StepIt();
            }
            if (!SendBytes(EndRecord(kTelBroadRecordSize)))
                return kResultInternalError;
            const std::optional<uint8_t> last = ReadAck(TwoT());
            // Silence and a wrong byte are not told apart here; both end as a wrong reply.
            if (!last || *last != kFinishedAck)
                return kResultWrongReply;
            keysSent = true;
            m_sentTelBroad = std::move(sent);
        }
    }

    m_progress.SetStatus("所有数据下载成功!");
    // Only now, with the whole batch acknowledged, are the sent entries no longer changed.
    // A panel that ended the batch before a section did not take its entries: they stay changed, to be
    // reported as unsent when the port closes.
    if (pointsSent)
        for (CacheMultiKz& p : cache.MultiKz())
            p.changed = false;
    // Copied out before Clear empties the list and put back afterwards. The points need no such
    // step: Clear leaves their list alone, so resetting their flags above is enough.
    std::vector<CacheTelBroadKey> unsentKeys;
    if (!keysSent)
        unsentKeys = cache.Unsent().telBroadKeys;
    cache.Clear();
    // The held entries were laid into the lists at the start, so by now each was sent or sits in
    // unsentKeys.
    cache.DropHeld();
    cache.TelBroadKeys() = std::move(unsentKeys);
    return kResultSuccess;
}

// Hands the code back unchanged, so the caller can return this call directly. An empty text leaves
// the last status standing.
long BatchTransfer::UploadFailed(long code, const std::string& text)
{
    if (!text.empty())
        m_progress.SetStatus(text);
    m_progress.SetPos(0);
    m_progress.Pump();
    m_link.Clock().Sleep(kFailurePauseMs);
    return code;
}

// A failure in the middle of a section leaves the records read so far in the cache, without
// SetUploaded; the unsent entries are then already in the held store.
long BatchTransfer::Upload(CDefinitionCache& cache)
{
    using C = CDefinitionCache;
    m_readTelBroad.clear();
    m_telBroadCarried = false;
    if (!SendBytes({ kTransferStart }) || !SendBytes({ kUploadRequest }))
        return kResultInternalError;
    // The result is not used, because the shorter header forms never reach the 224 bytes asked
    // for. The number of bytes that came decides: under 184 is a time-out, and a length between
    // the known forms, such as 200, is refused by DecodeHeader.
    m_link.Receive(kHeaderLong, T() * kHeaderWaitFactor, -1);
    const std::vector<uint8_t>& received = m_link.ReceiveBuffer();
    if (received.size() < kHeaderShortest)
        return kResultTimeout;
    // Bytes beyond 224 are cut off, so a longer reception still decodes as the long form.
    const std::optional<UploadHeader> header
        = DecodeHeader(std::span<const uint8_t>(received).first(std::min(received.size(), kHeaderLong)));
    if (!header)
        return kResultWrongReply;

    for (int s = 0; s < C::kSectionCount; ++s)
        cache.SetSectionCount(static_cast<C::Section>(s), header->counts[s]);
    cache.SetLongHeader(header->longHeader);
    m_telBroadCarried = header->telBroadCarried;
    if (header->loopCount)
        cache.SetLoopCount(*header->loopCount);
    const bool newTable = header->newTypeTable;
    // Entries downloaded into the cache and not yet sent are held apart from the fresh lists, whatever
    // the upload's end: reads answer the panel's copies, while closing still offers them or reports
    // them unsent.
    cache.HoldUnsent();
    cache.Clear();

    // Multi-line points arrive as devices in the same two sections, so 200 devices and 10 points
    // make 210 records in each.
    const uint32_t devices = header->counts[C::kSecDevices] + header->counts[C::kSecMultiKz];
    const uint32_t events = header->counts[C::kSecRunRecords] + header->counts[C::kSecAlarmRecords]
        + header->counts[C::kSecOperationRecords];
    // The bar runs in bytes. A device weighs 30: 2 for its primary record and 28 for its secondary
    // one.
    const auto range = static_cast<int>(kDeviceRecordSize * header->counts[C::kSecDevices]
        + kUpSecondarySize * header->counts[C::kSecMultiKz]
        + kUpManualKeySize * header->counts[C::kSecManualKeys]
        + kUpFormulaSize * header->counts[C::kSecFormulas] + kUpEventRecordSize * events
        + kUpTelBroadSize * header->counts[C::kSecTelBroadKeys]);
    m_progress.SetRange(0, range);
    m_progress.SetPos(0);

    // The handlers capture locals by reference and run only inside this call. Manual keys come
    // before the secondary codes, which look them up, and the primary codes come first of the
    // device sections because they create the entries.
    std::vector<UploadSection> sections;
    sections.push_back({ header->counts[C::kSecManualKeys], kUpManualKeySize, kDefinitionBlock, T(),
        kResultWrongReply, false, "开始上传... <手动键定义>", "开始上传... <手动键定义>(%d/总%d)",
        "上传... <手动键定义>(%d/%d)失败",
        [&](std::span<const uint8_t> r, std::size_t) { cache.ManualKeys().push_back(DecodeManualKey(r)); } });
    sections.push_back({ devices, kUpPrimarySize, kPrimaryBlock, T(), kResultWrongReply, false,
        "开始上传... <设备一次码定义>", "上传... <设备一次码定义>(%d/%d)",
        "上传... <设备一次码定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t) {
            CacheDevice device = DecodePrimary(r);
            // IsLoopTallied gives back the loop number itself, or 0 when it is not in the tally,
            // so a non-zero loop is added once.
            if (cache.IsLoopTallied(device.loop) == 0)
                cache.LoopTally().push_back(device.loop);
            cache.Devices().push_back(std::move(device));
        } });
    sections.push_back({ header->counts[C::kSecFormulas], kUpFormulaSize, kDefinitionBlock, TwoT(),
        kResultWrongReply, false, "开始上传... <联动公式定义>", "上传... <联动公式定义>(%d/%d)",
        "上传... <联动公式定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t) {
            cache.Formulas().push_back({ DecodeFormula(r), false });
        } });
    // The index records are read and dropped. They must still be taken off the line, or the
    // following sections would be read out of step.
    if (m_protocol == kProtocolWithKeyIndex)
        sections.push_back({ header->counts[C::kSecManualKeys], kUpKeyIndexSize, kDefinitionBlock, T(),
            kResultWrongReply, false, "开始上传... <手动键索引>", "上传... <手动键索引>(%d/%d)",
            "上传... <手动键索引>(%d/%d)失败", [](std::span<const uint8_t>, std::size_t) {} });
    sections.push_back({ devices, kUpSecondarySize, kSecondaryBlock, TwoT(), kResultWrongReply, false,
        "开始上传... <设备二次码定义>", "上传... <设备二次码定义>(%d/%d)",
        "上传... <设备二次码定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t i) {
            // Record i completes the device that primary record i created; a record without such a
            // device is ignored.
            if (i >= cache.Devices().size())
                return;
            CacheDevice& device = cache.Devices()[i];
            ApplySecondary(r, device);
            // Looked up after ApplySecondary, on the completed device, because the search compares
            // codes. With no match the key fields keep their values.
            if (const auto at = cache.KeyOfDevice(device)) {
                const CacheManualKey& key = cache.ManualKeys()[*at];
                device.keyLoop = key.loop;
                device.keyGroup = key.group;
                device.keyNumber = key.key;
            }
        } });
    sections.push_back({ header->counts[C::kSecRunRecords], kUpEventRecordSize, kRecordBlock, T(),
        kResultTimeout, false, "开始上传... <运行记录定义>", "上传... <运行记录定义>(%d/%d)",
        "上传... <运行记录定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t) {
            cache.RunRecords().push_back(DecodeEventRecord(r, false, newTable));
        } });
    sections.push_back({ header->counts[C::kSecAlarmRecords], kUpEventRecordSize, kRecordBlock, T(),
        kResultTimeout, false, "开始上传... <报警记录定义>", "上传... <报警记录定义>(%d/%d)",
        "上传... <报警记录定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t) {
            cache.AlarmRecords().push_back(DecodeEventRecord(r, true, newTable));
        } });
    sections.push_back({ header->counts[C::kSecOperationRecords], kUpEventRecordSize, kRecordBlock, T(),
        kResultTimeout, false, "开始上传... <操作记录定义>", "上传... <操作记录定义>(%d/%d)",
        "上传... <操作记录定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t) {
            cache.OperationRecords().push_back(DecodeEventRecord(r, false, newTable));
        } });
    // The other header forms announce no such section, so the count is then 0 and just the one
    // request goes out.
    sections.push_back(
        { header->counts[C::kSecTelBroadKeys], kUpTelBroadSize, kWholeSection, T(), kResultWrongReply, true,
            "开始上传... <广播/电话分区定义>", "开始上传... <广播/电话分区定义>(%d/总%d)",
            "上传... <广播/电话分区定义>(%d/%d)失败", [&](std::span<const uint8_t> r, std::size_t) {
                cache.TelBroadKeys().push_back(DecodeTelBroad(r));
                // The raw bytes are kept beside the decoded key, so they can be compared with the
                // records a download sent.
                m_readTelBroad.emplace_back(r.begin(), r.end());
            } });

    std::size_t b = 0;
    for (const UploadSection& section : sections) {
        m_progress.ShowProgress(section.startText);
        // Bytes already in the buffer belong to nothing: the section starts empty.
        std::size_t offset = m_link.ReceiveBuffer().size();
        std::size_t sectionBytes = 0;
        if (section.count == 0 && section.alwaysRequest && !SendBytes({ kBlockRequest }))
            return UploadFailed(kResultInternalError, Format(section.failText, 0, 0));
        for (uint32_t i = 0; i < section.count; ++i) {
            // A request is due at each block boundary: 8-byte records in 256-byte blocks ask at i
            // = 0, 32 and 64, so 70 keys take three requests. The whole-section case is tested
            // first because its block of 0 cannot be a divisor.
            const bool request = section.block == kWholeSection ? i == 0 : sectionBytes % section.block == 0;
            if (request) {
                if (!SendBytes({ kBlockRequest }))
                    return UploadFailed(
                        kResultInternalError, Format(section.failText, AsInt(i), AsInt(section.count)));
                // A requested block is read from the start of the buffer.
                offset = 0;
            }
            // The length is the total the buffer must hold, not the bytes still to come: the third
            // 28-byte record of a block waits for 56 + 28 = 84.
            if (!m_link.Receive(offset + section.recordSize, section.waitMs, -1))
                return UploadFailed(
                    section.missingResult, Format(section.failText, AsInt(i), AsInt(section.count)));
            section.take(
                std::span<const uint8_t>(m_link.ReceiveBuffer()).subspan(offset, section.recordSize), i);
            offset += section.recordSize;
            sectionBytes += section.recordSize;
            b += section.recordSize;
            if (i % kUpdateEvery == 0) {
                m_progress.Pump();
                m_progress.SetPos(static_cast<int>(b));
            }
            m_progress.SetStatus(Format(section.recordText, AsInt(i + 1), AsInt(section.count)));
        }
        // The address test picks out the primary codes, which must stay second in the table; the
        // optional index section is added behind them and does not move them.
        if (section.take && &section == &sections[1] && !header->loopCount) {
            // Only the 190-byte header carries the loop count; after the 184, 188 and 224-byte forms it is
            // the highest loop uploaded (multi-line points aside).
            uint32_t highest = 0;
            // Loops from 128 up belong to multi-line points and are passed over: loops 1, 3 and
            // 130 give 3. Without devices the count is 0.
            for (const CacheDevice& d : cache.Devices())
                if (d.loop < kMultiKzLoopOffset)
                    highest = std::max<uint32_t>(highest, d.loop);
            cache.SetLoopCount(highest);
        }
    }

    // This last request ends the dialogue; no answer to it is awaited.
    if (!SendBytes({ kBlockRequest }))
        return UploadFailed(kResultInternalError, {});
    cache.SetUploaded();
    m_progress.SetPos(range);
    m_progress.ShowProgress("上传成功");
    return kResultSuccess;
}

} // namespace qelcom
