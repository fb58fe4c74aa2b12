// Downloads followed by uploads through the family's simulated panel, for every definition kind and
// both codes; controller commands as the panel records them; faults per operation class.

#include "ResultCodes.h"
#include "SeqBench.h"

#include <QJsonValue>
#include <gtest/gtest.h>

using namespace qelcom;
using namespace qelcom::seqtest;

namespace
{

// With ID 1 the tests here stay clear of the address arithmetic that large IDs bring.
constexpr uint8_t kId = 1;
// GB2312 row 27 cell 80 and row 30 cell 15, then "A".
const std::string kHanziText = "\xBB\xF0\xBE\xAF"
                               "A";

// Each download is read back with the same address arguments from the same panel store, so a value
// that changes on the way shows up as a difference in text, padding or property.
TEST(SeqRoundTrip, Code20Definitions)
{
    SeqBench bench(20, kId);
    auto& f = bench.family;

    // The hanzi text is five bytes long, two for each character and one for the A. The A is a
    // literal of its own because a hex escape would otherwise swallow it as a further digit.
    ASSERT_EQ(f.DownDevice(kId, 2, 3, "0102A312", kHanziText, 5, 9, 9, 9), kResultSuccess);
    DeviceDefinition device;
    ASSERT_EQ(f.UpDevice(kId, 2, 3, device), kResultSuccess);
    EXPECT_EQ(device.device, "0102A312");
    // Code 20 returns nine bytes of device text, so the five bytes come back with four spaces.
    EXPECT_EQ(device.description, kHanziText + "    ");
    EXPECT_EQ(device.prop, 5);

    ASSERT_EQ(f.DownMultiKz(kId, 1, 1, 9, 4, "11223344", "MK"), kResultSuccess);
    MultiKzPoint point;
    ASSERT_EQ(f.UpMultiKz(kId, 1, 1, 9, point), kResultSuccess);
    EXPECT_EQ(point.device, "11223344");
    EXPECT_EQ(point.prop, 4);
    // The multi-point text is shorter than the device text: seven bytes, the two letters and five
    // spaces.
    EXPECT_EQ(point.description, "MK     ");

    ASSERT_EQ(f.DownManualKey(kId, 1, 7, 6, "00002100"), kResultSuccess);
    std::string key;
    ASSERT_EQ(f.UpManualKey(kId, 1, 7, 6, key), kResultSuccess);
    // Code 20 gives back just the key's number as three decimal digits, so 21 out of 00002100
    // becomes 021. Code 25 returns all eight digits.
    EXPECT_EQ(key, "021");

    ASSERT_EQ(f.DownRepeater(kId, 5, "12345640", "R1"), kResultSuccess);
    ASSERT_EQ(f.DownNode(kId, 5, "65432139", "N1"), kResultSuccess);
    TextPair repeater;
    TextPair node;
    ASSERT_EQ(f.UpRepeater(kId, 5, repeater), kResultSuccess);
    ASSERT_EQ(f.UpNode(kId, 5, node), kResultSuccess);
    EXPECT_EQ(repeater.device, "12345640");
    // Repeater and node texts are padded to seven bytes under code 20, zone texts to eight.
    EXPECT_EQ(repeater.description, "R1     ");
    EXPECT_EQ(node.device, "65432139");
    EXPECT_EQ(node.description, "N1     ");

    ASSERT_EQ(f.DownZone(kId, 7, "Zone7"), kResultSuccess);
    std::string zone;
    ASSERT_EQ(f.UpZone(kId, 7, zone), kResultSuccess);
    EXPECT_EQ(zone, "Zone7   ");

    // The two kinds of key have separate downloads but share one upload. They are stored at
    // positions (2 - 1) * 90 + 5 = 95 and (1 - 1) * 90 + 3 = 3, so neither overwrites the other.
    ASSERT_EQ(f.DownTelKey(kId, 1, 2, 5, "A1B2C314"), kResultSuccess);
    ASSERT_EQ(f.DownBroadKey(kId, 1, 1, 3, "01020312"), kResultSuccess);
    std::string tel;
    std::string broad;
    ASSERT_EQ(f.UpTelBroadKey(kId, 1, 2, 5, tel), kResultSuccess);
    ASSERT_EQ(f.UpTelBroadKey(kId, 1, 1, 3, broad), kResultSuccess);
    EXPECT_EQ(tel, "A1B2C314");
    EXPECT_EQ(broad, "01020312");

    // The totals reflect what was downloaded above: one device, one repeater and one node. The
    // multi-point entry does not add to the device total.
    SystemData sys;
    ASSERT_EQ(f.GetSystemData(kId, sys), kResultSuccess);
    EXPECT_EQ(sys.totalLoop, 1);
    EXPECT_EQ(sys.totalDev, 1);
    EXPECT_EQ(sys.totalRepeater, 1);
    EXPECT_EQ(sys.totalNode, 1);
    EXPECT_EQ(sys.totalBranch, 255);
}

TEST(SeqRoundTrip, Code25Definitions)
{
    SeqBench bench(25, kId);
    auto& f = bench.family;

    ASSERT_EQ(f.DownDevice(kId, 2, 3, "00200312", kHanziText, 5, 0, 0, 0), kResultSuccess);
    DeviceDefinition device;
    ASSERT_EQ(f.UpDevice(kId, 2, 3, device), kResultSuccess);
    EXPECT_EQ(device.device, "00200312");
    // Under code 25 the device text is 32 bytes, so 27 spaces follow the five bytes of text.
    EXPECT_EQ(device.description, kHanziText + std::string(27, ' '));
    EXPECT_EQ(device.prop, 5);

    ASSERT_EQ(f.DownManualKey(kId, 1, 1, 6, "00500064"), kResultSuccess);
    std::string key;
    ASSERT_EQ(f.UpManualKey(kId, 1, 1, 6, key), kResultSuccess);
    EXPECT_EQ(key, "00500064");

    ASSERT_EQ(f.DownMultiKz(kId, 1, 1, 9, 4, "11223344", kHanziText), kResultSuccess);
    MultiKzPoint point;
    ASSERT_EQ(f.UpMultiKz(kId, 1, 1, 9, point), kResultSuccess);
    // The multi-point text is padded to nine bytes here, against seven under code 20.
    EXPECT_EQ(point.description, kHanziText + "    ");

    ASSERT_EQ(f.DownRepeater(kId, 5, "00000000", "REP"), kResultSuccess);
    // The nine characters are one more than the field holds; the download still succeeds and the
    // last character is cut off, as the upload below shows.
    ASSERT_EQ(f.DownNode(kId, 5, "00000000", "NODE12345"), kResultSuccess);
    // The preset text reveals whether the upload writes to the device field; an empty string would
    // not tell an untouched field from a cleared one.
    TextPair repeater { "untouched", "" };
    TextPair node;
    ASSERT_EQ(f.UpRepeater(kId, 5, repeater), kResultSuccess);
    ASSERT_EQ(f.UpNode(kId, 5, node), kResultSuccess);
    EXPECT_EQ(repeater.description, "REP     ");
    EXPECT_EQ(repeater.device, "untouched") << "the code-25 reply carries no device text";
    EXPECT_EQ(node.description, "NODE1234");

    ASSERT_EQ(f.DownZone(kId, 7, "Zone7"), kResultSuccess);
    std::string zone;
    ASSERT_EQ(f.UpZone(kId, 7, zone), kResultSuccess);
    EXPECT_EQ(zone, "Zone7   ");
    ASSERT_EQ(f.ClearDefinition(kId, 1), kResultSuccess);
    EXPECT_EQ(bench.Store().Count("zones"), 0) << "the second kind of clear empties the zone texts";

    ASSERT_EQ(f.DownTitle(kId, "AB"), kResultSuccess);
    // The title is stored as 32 bytes in hex: the two letters, a zero byte, then 29 bytes of 0x41.
    EXPECT_EQ(bench.Store().Get("panel", "title").toString(), QString("414200") + QString("41").repeated(29));
}

// The text must survive the trip through the panel's encoding unchanged, so each case is written
// exactly as the upload spells it.
struct EquationCase {
    int protocol;
    const char* text;
};

TEST(SeqRoundTrip, EquationsOfBothNotations)
{
    const EquationCase cases[] = {
        { 20, "01020304+20304050==x0607080910" },
        { 20, "010203*4=x06070&0910" },
        { 25, "G0102304+S**012**x=G010230405S07008**00" },
        { 25, "S0501203==S**255**99" },
    };
    for (const EquationCase& c : cases) {
        // A new panel for each case keeps the formulas of one notation out of the slots the next
        // one reads.
        SeqBench bench(c.protocol, kId);
        // The kind of formula is the third argument here but the second in UpFormula, whose last
        // argument is the slot, counted from 1.
        ASSERT_EQ(bench.family.DownFormula(kId, 1, 0, c.text), kResultSuccess) << c.text;
        // Gas formulas exist in code 25 alone; code 20 turns the download down with result 2.
        ASSERT_EQ(bench.family.DownFormula(kId, 1, 1, "G0102304=G010230401"), c.protocol == 25 ? 0 : 2);
        std::string text;
        ASSERT_EQ(bench.family.UpFormula(kId, 0, 1, text), kResultSuccess);
        EXPECT_EQ(text, c.text);
        // Reading a slot that holds nothing is a success with eight zeros, not an error, so a
        // caller has to look at the text to find the end.
        ASSERT_EQ(bench.family.UpFormula(kId, 0, 2, text), kResultSuccess);
        EXPECT_EQ(text, "00000000") << "an empty slot";
        if (c.protocol == 25) {
            ASSERT_EQ(bench.family.UpFormula(kId, 1, 1, text), kResultSuccess);
            EXPECT_EQ(text, "G0102304=G010230401") << "the gas formulas are kept apart";
        }
        ASSERT_EQ(bench.family.ClearDefinition(kId, 0), kResultSuccess);
        ASSERT_EQ(bench.family.UpFormula(kId, 0, 1, text), kResultSuccess);
        EXPECT_EQ(text, "00000000") << "cleared";
    }
}

TEST(SeqRoundTrip, ControllerCommandsReachThePanel)
{
    SeqBench bench(25, kId);
    auto& f = bench.family;
    EXPECT_EQ(f.ResetController(kId), kResultSuccess);
    EXPECT_EQ(f.MuteController(kId), kResultSuccess);
    EXPECT_EQ(f.SetControllerTime(kId, 26, 12, 31, 9, 5), kResultSuccess);
    EXPECT_EQ(f.SetControllerState(kId, 1, 0, 1), kResultSuccess);
    EXPECT_EQ(f.SetDeviceState(kId, "0102*312", 2), kResultSuccess);
    EXPECT_EQ(bench.Store().Get("panel", "resets").toInt(), 1);
    EXPECT_EQ(bench.Store().Get("panel", "mutes").toInt(), 1);
    // The stored clock is month, day, hour and minute: 12, 31, 09, 05. The year 26 does not appear
    // in it.
    EXPECT_EQ(bench.Store().Get("panel", "clock").toString(), "12310905");
    // The three states 1, 0, 1 fill the byte from its top bit down: 1010 0000 is 0xA0.
    EXPECT_EQ(bench.Store().Get("panel", "flags").toInt(), 0xA0);
    // The asterisk in the device text travels as the digit A, so the state is filed under
    // 0102A312.
    EXPECT_EQ(bench.Store().Get("deviceStates", "0102A312").toInt(), 0x0B);
}

// --- Faults per operation class ------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    panelsim::Fault fault;
    long download;
    long upload;
    long uploadWithoutSumTest;
};

class PanelFaults : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(PanelFaults, GiveTheResultCodeOfTheRule)
{
    const FaultCase& c = GetParam();
    struct Operation {
        const char* name;
        long expected;
        std::function<long(SequencedFrameFamily&)> call;
    };
    // The column chosen for an operation states its reply rule: acknowledged commands, uploads
    // that test the sum, and uploads that do not. A new operation belongs here under the rule it
    // follows.
    const Operation operations[] = {
        { "reset", c.download, [](auto& f) { return f.ResetController(kId); } },
        { "device state", c.download, [](auto& f) { return f.SetDeviceState(kId, "01020312", 0); } },
        { "down device", c.download,
            [](auto& f) { return f.DownDevice(kId, 1, 1, "01020312", "", 0, 0, 0, 0); } },
        { "down formula", c.download,
            [](auto& f) { return f.DownFormula(kId, 0, 0, "01020312=0102031200"); } },
        { "clear", c.download, [](auto& f) { return f.ClearDefinition(kId, 0); } },
        { "up device", c.upload,
            [](auto& f) {
                DeviceDefinition d;
                return f.UpDevice(kId, 1, 1, d);
            } },
        { "up node", c.upload,
            [](auto& f) {
                TextPair t;
                return f.UpNode(kId, 1, t);
            } },
        { "up formula", c.upload,
            [](auto& f) {
                std::string s;
                return f.UpFormula(kId, 0, 1, s);
            } },
        { "system data", c.uploadWithoutSumTest,
            [](auto& f) {
                SystemData s;
                return f.GetSystemData(kId, s);
            } },
        { "up key", c.uploadWithoutSumTest,
            [](auto& f) {
                std::string s;
                return f.UpManualKey(kId, 1, 1, 1, s);
            } },
        { "up tel", c.uploadWithoutSumTest,
            [](auto& f) {
                std::string s;
                return f.UpTelBroadKey(kId, 1, 1, 1, s);
            } },
    };
    for (const Operation& op : operations) {
        // A fresh panel for each operation means that nothing is stored when the uploads run, yet
        // their repetition must succeed: empty definitions are answered too.
        SeqBench bench(20, kId);
        // The count of 1 limits the fault to the first request. The family does not repeat a
        // failed request by itself, so the first call has to return the error.
        bench.Faults().Arm(c.fault, 1);
        EXPECT_EQ(op.call(bench.family), op.expected) << op.name;
        // The fault was used up: the repetition (the client's) goes through.
        EXPECT_EQ(op.call(bench.family), kResultSuccess) << op.name;
    }
}

// A lost answer is a time-out, while an answer that arrives but cannot be accepted is a wrong
// reply. A wrong sum passes in the last column because those uploads never look at it.
const FaultCase kFaultCases[] = {
    { "NoAnswer", panelsim::Fault::NoAnswer, kResultTimeout, kResultTimeout, kResultTimeout },
    { "BadChecksum", panelsim::Fault::BadChecksum, kResultWrongReply, kResultWrongReply, kResultSuccess },
    { "Refusal", panelsim::Fault::Refusal, kResultWrongReply, kResultWrongReply, kResultWrongReply },
    { "AnswerOnlyRetry", panelsim::Fault::AnswerOnlyRetry, kResultTimeout, kResultTimeout, kResultTimeout },
};

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Seq, PanelFaults, testing::ValuesIn(kFaultCases),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(SeqRoundTrip, PanelIgnoresARequestWithAWrongSum)
{
    SeqBench bench(20, kId);
    // The first nine bytes add up to 0x1BB, so the right sum would be 0xBB and the final 0x00 is
    // wrong. The characters go directly to the panel, since the family would have computed a
    // correct sum.
    const Bytes bad { kId, 10, 2, 0xAA, 0x04, kId, 0x55, 0x55, 0x55, 0x00 };
    for (std::size_t i = 0; i < bad.size(); ++i)
        bench.panel.OnChar(
            serial::EncodeSimChar(bad[i], i == 0 ? serial::Parity::Mark : serial::Parity::Space),
            *bench.wire);
    // The panel must neither answer nor carry out the request, so both the input queue and the
    // reset count are checked.
    EXPECT_EQ(bench.port->PendingInput(), 0u);
    EXPECT_EQ(bench.Store().Get("panel", "resets").toInt(), 0);
}

} // namespace
