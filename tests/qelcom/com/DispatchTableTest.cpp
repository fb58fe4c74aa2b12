// Every operation against every protocol code: which family's procedure runs, or 255, or nothing.
// The expectations are written out here from the dispatch table, independently of the code's table.

#include "ComFixture.h"
#include "OperationCall.h"
#include "QelComMembers.h"

#include <map>
#include <set>
#include <sstream>

namespace qelcom
{
namespace
{

    using Codes = std::set<int>;

    // What codes 191, 193 and 196 do with an operation. Cache and Prompts both expect the batch
    // procedure to run, and they differ only in that a Prompts operation reads data that may first
    // have to be fetched from the panel. Nothing means no call and an untouched result.
    enum class Batch { NotSupported, Cache, Prompts, Nothing };

    // One operation with its expected outcome for each protocol code. The sets are tried in a
    // fixed order: sequenced, handshake, batch, then nothing, and a code that none of them claims
    // must give kResultNotSupported. For GetSystemData, 20 runs the sequenced procedure, 50 the
    // handshake one, 190 and 196 the batch one, and 151 is not supported.
    struct Row {
        const char* operation;
        // Needed where an argument decides the dispatch. ClearDefinition has three rows for that
        // reason: with nType 0, code 20 reaches the sequenced family, and with nType 1 it leaves
        // the result alone.
        std::vector<std::pair<const char*, std::string>> inputs; // overrides by parameter name
        // Not always the operation's own name: UpTelKey and UpBroadKey both end in UpTelBroadKey.
        const char* procedure; // the name the recording family sees
        Codes sequenced;
        Codes handshake;
        Batch batch;
        Codes nothing;
        // Turns the default for unclaimed codes from kResultNotSupported into an untouched result,
        // as for UpFormula with 190.
        bool nothingForOthers = false;
        // Codes outside the batch set that still run the batch family's procedure, as 190 and 195
        // do for GetSystemData.
        Codes handshakeFromCache = {};
    };

    // The set is sorted, so the codes run from 10 up to 210 whatever the order here. 10, 15, 192
    // and 210 are in none of the family sets below and check the defaults.
    const Codes kAllCodes { 20, 25, 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200, 191, 193, 196, 10, 15,
        210, 192 };
    const Codes kBatchCodes { 191, 193, 196 };
    const Codes kSeq { 20, 25 };
    // 151 and 156 are absent, so the rows that use this set expect both to be unsupported.
    const Codes kHsCommand { 50, 51, 55, 56, 150, 155, 190, 195, 200 };
    const Codes kHsKeys { 50, 51, 55, 56, 150, 151, 155, 156 };
    // Codes for which the definition operations do nothing, and neither call a procedure nor
    // report an error.
    const Codes kNoDefinitions { 190, 195 };
    // Holds the same eight codes as kHsKeys, written by formula encoding: the first four use the D
    // encoding and the last four the F encoding.
    const Codes kFormulaHs { 50, 55, 150, 155, 51, 56, 151, 156 };

    // The columns are operation, inputs, procedure, sequenced codes, handshake codes, batch
    // behaviour and untouched codes, then the two optional ones. A change to the control's
    // dispatch has to be entered here by hand, as nothing is derived from the code under test.
    const std::vector<Row>& Rows()
    {
        static const std::vector<Row> rows {
            { "ResetController", {}, "ResetController", kSeq, kHsCommand, Batch::NotSupported, {} },
            { "SetDeviceState", {}, "SetDeviceState", kSeq, kHsCommand, Batch::NotSupported, {} },
            { "ClearController", {}, "ClearController", {}, { 50, 51, 55, 56, 150, 155, 190, 195 },
                Batch::NotSupported, {} },
            { "SetControllerState", {}, "SetControllerState", kSeq, kHsCommand, Batch::NotSupported, {} },
            { "SetControllerTime", {}, "SetControllerTime", kSeq, kHsCommand, Batch::NotSupported, {} },
            { "DownChineseWord", {}, "DownChineseWord", {}, { 50, 51, 150, 151, 190 }, Batch::NotSupported,
                {} },
            { "DownFormula", {}, "DownFormula", kSeq, kFormulaHs, Batch::Cache, kNoDefinitions },
            { "DownDevice", {}, "DownDevice", kSeq, { 50, 51, 55, 56, 150, 151, 155, 156, 200 }, Batch::Cache,
                kNoDefinitions },
            { "GetSystemData", {}, "GetSystemData", kSeq, { 50, 51, 55, 56, 150, 155 }, Batch::Prompts, {},
                false, kNoDefinitions },
            { "UpDevice", {}, "UpDevice", kSeq, { 50, 51, 55, 150, 151, 155, 156, 200 }, Batch::Prompts,
                kNoDefinitions },
            { "UpFormula", {}, "UpFormula", kSeq, kFormulaHs, Batch::Prompts, {}, true },
            { "DownRepeater", {}, "DownRepeater", kSeq, {}, Batch::NotSupported, {} },
            { "UpRepeater", {}, "UpRepeater", kSeq, {}, Batch::NotSupported, {} },
            { "DownNode", {}, "DownNode", kSeq, {}, Batch::NotSupported, {} },
            { "UpNode", {}, "UpNode", kSeq, {}, Batch::NotSupported, {} },
            { "MuteController", {}, "MuteController", kSeq, { 50, 51, 55, 56, 150, 155, 190, 200 },
                Batch::NotSupported, {} },
            { "DownManualKey", {}, "DownManualKey", kSeq, kHsKeys, Batch::Cache, kNoDefinitions },
            { "UpManualKey", {}, "UpManualKey", kSeq, kHsKeys, Batch::Prompts, kNoDefinitions },
            { "DownZone", {}, "DownZone", kSeq, { 50, 55, 150, 155 }, Batch::NotSupported, {} },
            { "UpZone", {}, "UpZone", kSeq, { 55, 155 }, Batch::NotSupported, {} },
            { "ClearDefinition", { { "nType", "0" } }, "ClearDefinition", kSeq, { 50, 51, 55, 56, 150, 155 },
                Batch::NotSupported, {} },
            { "ClearDefinition", { { "nType", "1" } }, "ClearDefinition", { 25 }, {}, Batch::Nothing, {},
                true },
            { "ClearDefinition", { { "nType", "2" } }, "ClearDefinition", {}, {}, Batch::Nothing, {}, true },
            { "DownTitle", {}, "DownTitle", { 25 }, { 55, 155 }, Batch::NotSupported, {} },
            { "SetControllerDelay", {}, "SetControllerDelay", {}, { 200 }, Batch::NotSupported, {} },
            { "UpMultiKz", {}, "UpMultiKz", kSeq, kHsKeys, Batch::Prompts, kNoDefinitions },
            { "DownMultiKz", {}, "DownMultiKz", kSeq, kHsKeys, Batch::Cache, kNoDefinitions },
            { "DownTelKey", {}, "DownTelKey", { 20 }, { 50, 150 }, Batch::Cache, {} },
            { "DownBroadKey", {}, "DownBroadKey", { 20 }, { 50, 150 }, Batch::Cache, {} },
            { "UpTelKey", {}, "UpTelBroadKey", { 20 }, { 50, 150 }, Batch::Prompts, {} },
            { "UpBroadKey", {}, "UpTelBroadKey", { 20 }, { 50, 150 }, Batch::Prompts, {} },
        };
        return rows;
    }

    // These four return 0 as their HRESULT whatever the result is. The other operations in Rows
    // are expected to return the result itself as the HRESULT.
    const std::set<std::string> kReturnsZero { "DownTelKey", "DownBroadKey", "UpTelKey", "UpBroadKey" };

    // Put into the result before the call. It differs from the marks 120, 150 and 190 and from
    // 255, so finding it afterwards means that the operation never wrote there.
    constexpr long kCallerValue = 4242;

    // Valid inputs for every parameter: numbers 1, device texts of 8 characters.
    std::vector<std::string> InputsFor(const MemberInfo& member, const Row& row)
    {
        std::vector<std::string> inputs;
        for (std::size_t i = 0; i < member.params.size(); ++i) {
            // Outputs and the result are left out, so the list lines up with the input parameters
            // only.
            if (!member.IsInput(i))
                continue;
            // A device text for every text argument, a formula of one condition and one action device
            // for the formula.
            const bool formula = std::string(member.params[i].name) == "bstrFormula";
            std::string value = member.params[i].kind != ParamKind::Text ? "1"
                : formula                                                ? "0102*304=0102*30400"
                                                                         : "0102*304";
            // An override from the row replaces the default of the parameter with the same name.
            for (const auto& [name, override] : row.inputs)
                if (name == std::string(member.params[i].name))
                    value = override;
            inputs.push_back(value);
        }
        return inputs;
    }

    class DispatchTableTest : public testing::ComFixture
    {
    };

    TEST_F(DispatchTableTest, EveryOperationReachesTheProcedureOfItsCodesFamily)
    {
        for (const int code : kAllCodes) {
            // Code 192 comes right after 191 and its open is refused, but the rows still run. They
            // then expect 255 or an untouched result, so a refused open must not leave the
            // dispatch of 191 in force.
            ASSERT_EQ(Open(static_cast<BYTE>(code)), code == 192 ? kResultInvalidParameter : kResultSuccess)
                << code;
            // The batch caches count as filled from the panel, so that no prompt appears.
            m_batch->FindOrCreateCache(1).SetUploaded();
            for (const Row& row : Rows()) {
                const MemberInfo* member = FindOperation(row.operation);
                ASSERT_NE(member, nullptr) << row.operation;
                std::string expectedCall;
                long expected = kResultNotSupported;
                // The order of these branches matters. nothingForOthers is true for whole rows, so
                // testing it any earlier would also claim the codes that a family serves, such as
                // UpFormula with 20.
                if (row.sequenced.count(code)) {
                    expectedCall = std::string("seq:") + row.procedure;
                    expected = testing::kSequencedMark;
                } else if (row.handshake.count(code)) {
                    expectedCall = std::string("hs:") + row.procedure;
                    expected = testing::kHandshakeMark;
                } else if (row.handshakeFromCache.count(code)
                    || (kBatchCodes.count(code)
                        && (row.batch == Batch::Cache || row.batch == Batch::Prompts))) {
                    expectedCall = std::string("batch:") + row.procedure;
                    expected = testing::kBatchMark;
                } else if (row.nothing.count(code) || row.nothingForOthers
                    || (kBatchCodes.count(code) && row.batch == Batch::Nothing)) {
                    expected = kCallerValue;
                }
                // The log is shared by all families and calls, so it has to be empty for the
                // comparison to show this call alone.
                m_log.calls.clear();
                const OperationOutcome outcome
                    = CallOperation(*m_control, *member, InputsFor(*member, row), kCallerValue);
                std::ostringstream where;
                where << row.operation << " " << (row.inputs.empty() ? "" : row.inputs[0].second) << " code "
                      << code;
                EXPECT_EQ(outcome.result, expected) << where.str();
                // An untouched result is expected to come back as the HRESULT as well, so it is
                // 4242 there too.
                EXPECT_EQ(outcome.hr, kReturnsZero.count(row.operation) ? 0 : expected) << where.str();
                if (expectedCall.empty())
                    EXPECT_TRUE(m_log.calls.empty()) << where.str() << " called " << m_log.calls.front();
                else
                    EXPECT_EQ(m_log.calls, std::vector<std::string> { expectedCall }) << where.str();
            }
        }
        // Covers every code and row at once, and depends on the cache being marked as uploaded
        // after each open.
        EXPECT_TRUE(m_prompter.shown().empty());
    }

    // Clients bind to these numbers, so each name must resolve to its fixed id. The stock
    // properties have the negative ids, and the operations are compared with the member list.
    TEST_F(DispatchTableTest, MembersOfTheInterfaceHaveTheirDispatchIds)
    {
        const std::vector<std::pair<const char16_t*, comlite::DISPID>> stock { { u"FillColor", -510 },
            { u"Window", -515 }, { u"Text", -517 } };
        for (const auto& [name, id] : stock) {
            const comlite::OLECHAR* names[] = { name };
            comlite::DISPID found = 0;
            EXPECT_EQ(m_control->GetIDsOfNames(comlite::GUID_NULL, names, 1, 0, &found), comlite::S_OK);
            EXPECT_EQ(found, id);
        }
        std::set<comlite::DISPID> ids;
        for (const MemberInfo& member : QelComOperations()) {
            // Copied into a string of its own, because the ComBstr is a temporary that is gone
            // after this statement while the name is still needed below.
            const std::u16string name = comlite::ComBstr::FromUtf8(member.name).View().data();
            const comlite::OLECHAR* names[] = { name.c_str() };
            comlite::DISPID found = 0;
            EXPECT_EQ(m_control->GetIDsOfNames(comlite::GUID_NULL, names, 1, 0, &found), comlite::S_OK)
                << member.name;
            EXPECT_EQ(found, member.id) << member.name;
            ids.insert(member.id);
            EXPECT_EQ(member.params.back().kind, ParamKind::Result) << member.name;
        }
        EXPECT_EQ(QelComOperations().size(), 35u);
        // As many different ids as operations, so no two share one. A new operation means raising
        // both counts.
        EXPECT_EQ(ids.size(), 35u);
        // A new member that takes one of these three ids fails here.
        for (const comlite::DISPID unused : { 3, 17, 18 })
            EXPECT_EQ(ids.count(unused), 0u);
    }

    // Takes one code from each family and expects the batch family every time. The second input
    // picks the kind of record: 0 run, 1 alarm and 2 operation.
    TEST_F(DispatchTableTest, UpRunRecordReadsTheBatchRecordsWhateverTheCode)
    {
        const MemberInfo& member = *FindOperation("UpRunRecord");
        const std::pair<const char*, const char*> kinds[] = { { "0", "batch:UpRunRecordFromCache" },
            { "1", "batch:UpAlarmRecordFromCache" }, { "2", "batch:UpOperationRecordFromCache" } };
        for (const int code : { 20, 50, 196 }) {
            Open(static_cast<BYTE>(code));
            for (const auto& [type, call] : kinds) {
                m_log.calls.clear();
                EXPECT_EQ(CallOperation(*m_control, member, { "3", type }, kCallerValue).result,
                    testing::kBatchMark);
                EXPECT_EQ(m_log.calls, std::vector<std::string> { call });
            }
            m_log.calls.clear();
            // A type of 3 matches no kind of record, so nothing is called and the result keeps
            // 4242.
            EXPECT_EQ(CallOperation(*m_control, member, { "3", "3" }, kCallerValue).result, kCallerValue);
            EXPECT_TRUE(m_log.calls.empty());
        }
    }

    // Even code 10, which belongs to no family, has to reach the handshake reading. Unlike most
    // operations this one returns S_OK while the result carries the mark.
    TEST_F(DispatchTableTest, DeviceCurrentAsksTheHandshakeReadingForEveryCode)
    {
        const MemberInfo& member = *FindOperation("UpLDDeviceCurrent");
        for (const int code : { 20, 50, 196, 10 }) {
            Open(static_cast<BYTE>(code));
            m_log.calls.clear();
            const OperationOutcome outcome = CallOperation(*m_control, member, { "1", "2", "3" });
            EXPECT_EQ(outcome.hr, comlite::S_OK);
            EXPECT_EQ(outcome.result, testing::kHandshakeMark);
            // The recording family cannot supply a reading, so -1 is what the caller finds when no
            // current was delivered.
            EXPECT_EQ(outcome.outputs.front(), (std::pair<std::string, std::string> { "lCurrent", "-1" }));
            EXPECT_EQ(m_log.calls, std::vector<std::string> { "hs:ReadDeviceCurrent" });
        }
    }

} // namespace
} // namespace qelcom
