#include "HandKeyBinding.h"

#include "ClsDevInfoEn740.h"
#include "ClsKeyInfo.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "ClsLoopInfoEn740.h"
#include "DatabaseTransaction.h"
#include "RecordsFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// A controller whose keys hold a device's type as the TS4600's do: the panel's code, the type mod 100.
class Ts4600Controller : public ClsControlInfo
{
public:
    int HandKeyType(int deviceType) const override { return deviceType % 100; }
};

struct Family {
    const char* name;
    int controllerType;
    int deviceType; // the type the family's devices hold
    bool flat;
};

const Family kFamilies[] = {
    { "740", ClsControlInfo::kType740, 5, false },
    { "4600", ClsControlInfo::kType4600, 5, false },
    { "TS4600", ClsControlInfo::kTypeTS4600, 105, false },
    { "310", ClsControlInfo::kType310New, 5, true },
    { "NB4600", ClsControlInfo::kTypeNB4600, 205, true },
};

// Each family, its binding without and with the index of its ends.
std::vector<std::pair<Family, bool>> withAndWithoutIndex()
{
    std::vector<std::pair<Family, bool>> runs;
    for (const bool indexed : { false, true })
        for (const Family& f : kFamilies)
            runs.emplace_back(f, indexed);
    return runs;
}

// Loops 1 and 2 with devices at addresses 1-8 (code 5LLAAA), one panel of 64 keys on loop 1 for the panel
// families and the list of 64 keys for the flat ones; nothing bound, every record stored as it is.
// `indexed`: the binding keeps its index of the ends.
class HandKeyBindingTest : public RecordsTest
{
protected:
    void build(const Family& f, bool withIndex = false)
    {
        family = f;
        indexed = withIndex;
        binding.reset();
        if (f.controllerType == ClsControlInfo::kTypeTS4600) {
            controller = std::make_shared<Ts4600Controller>();
            controller->SetControllerID(1);
            controller->SetControllerType(f.controllerType);
            ModPublic::g_curController = controller;
        } else {
            controller = makeCurrent(f.controllerType);
        }
        for (int l = 1; l <= 2; ++l) {
            auto loop = newLoop(l);
            if (!f.flat && l == 1) {
                auto panel = std::make_shared<KeyPanel>();
                for (int k = 1; k <= 64; ++k)
                    panel->Add(newKey(k, 1, 1), NumberKey(k));
                loop->handkeys().Add(panel);
            }
            controller->loops().Add(loop, NumberKey(l));
        }
        if (f.flat)
            for (int k = 1; k <= 64; ++k)
                controller->handkeys().Add(newKey(k, 1, 0), NumberKey(k));
        binding = std::make_unique<HandKeyBinding>(*controller);
        if (indexed)
            binding->IndexEnds();
    }
    // Loop `l` with its devices at addresses 1-8.
    std::shared_ptr<ClsLoopInfo> newLoop(int l) const
    {
        auto loop = std::make_shared<ClsLoopInfoEn740>();
        loop->SetLoopNumber(l);
        for (int a = 1; a <= 8; ++a) {
            auto d = std::make_shared<ClsDevInfoEn740>();
            d->SetControllerID(1);
            d->SetLoopNumber(l);
            d->Setonecode(a);
            d->SetDeviceNumber(code(l, a));
            d->SetDeviceType(family.deviceType);
            d->Settrayroad(0);
            d->Settraynum(0);
            d->Settraycode(0);
            d->SetModifyFlag(RecordState::kUnchanged);
            loop->Devices().Add(d, NumberKey(a));
        }
        return loop;
    }
    std::shared_ptr<ClsKeyInfo> newKey(int number, int loop, int panel)
    {
        std::shared_ptr<ClsKeyInfo> k = family.flat
            ? std::shared_ptr<ClsKeyInfo>(std::make_shared<ClsKeyInfoVa310>())
            : family.controllerType == ClsControlInfo::kType4600
            ? std::shared_ptr<ClsKeyInfo>(std::make_shared<ClsKeyInfoCh4600>())
            : std::shared_ptr<ClsKeyInfo>(std::make_shared<ClsKeyInfoEn740>());
        k->SetControllerID(1);
        k->SetID(number);
        k->SetKeyNum(number);
        k->Setloopnum(loop);
        k->Setpanelnum(panel);
        k->SetKeyType(ClsKeyInfo::kKeyStartDevice);
        // Free as the family's free keys are: the TS4600's keys hold the panel's own type codes, and no type.
        const bool typeless = family.flat || family.controllerType == ClsControlInfo::kTypeTS4600;
        k->Release(typeless ? ClsKeyInfo::kNoDevtype : ClsKeyInfo::kNeverUsedDevtype);
        k->SetFormerBinding(std::nullopt);
        k->SetModifyFlag(RecordState::kUnchanged);
        return k;
    }
    static QString code(int loop, int address)
    {
        return QStringLiteral("5%1%2").arg(loop).arg(address, 3, 10, QChar('0'));
    }
    std::shared_ptr<ClsDevInfo> dev(int loop, int address)
    {
        return *(*controller->loops().Item(NumberKey(loop)))->Devices().Item(NumberKey(address));
    }
    std::shared_ptr<ClsKeyInfo> key(int number) { return binding->KeyAt(1, 1, number); }
    // Writes every record's row and leaves it unchanged.
    void storeAll()
    {
        DatabaseTransaction transaction(ModPublic::g_objDatabase());
        ASSERT_TRUE(transaction.Began());
        for (const auto& d : binding->Devices()) {
            d->SetModifyFlag(RecordState::kNew);
            ASSERT_TRUE(d->Save());
        }
        for (const auto& k : binding->Keys()) {
            k->SetModifyFlag(RecordState::kNew);
            ASSERT_TRUE(k->Save());
        }
        ASSERT_TRUE(transaction.Commit());
    }
    std::string at(const char* step) const
    {
        return std::string(family.name) + (indexed ? " (indexed): " : ": ") + step;
    }
    bool isFreeKey(const ClsKeyInfo& k) const
    {
        return k.DeviceNumber() == ClsKeyInfo::kNoDeviceNumber && k.DevAddress() == 0
            && k.Devtype() == binding->FreeKeyType();
    }

    Family family {};
    bool indexed = false;
    std::shared_ptr<ClsControlInfo> controller;
    std::unique_ptr<HandKeyBinding> binding;
};

TEST_F(HandKeyBindingTest, BindingMovesFreeTheEndsItLeaves)
{
    for (const auto& [f, withIndex] : withAndWithoutIndex()) {
        build(f, withIndex);
        ASSERT_EQ(binding->FlatList(), f.flat) << f.name;
        auto d1 = dev(1, 1);
        auto d2 = dev(1, 2);
        ASSERT_TRUE(binding->Bind(*d1, *key(1)));
        EXPECT_TRUE(binding->Bound(*d1, *key(1))) << at("bind");
        EXPECT_EQ(key(1)->DeviceNumber(), d1->DeviceNumber()) << at("bind");
        EXPECT_EQ(key(1)->DevAddress(), 1) << at("bind");
        EXPECT_EQ(key(1)->Devtype(), f.controllerType == ClsControlInfo::kTypeTS4600 ? 5 : f.deviceType)
            << at("the key holds the type in its own form");
        EXPECT_EQ(d1->ModifyFlag(), RecordState::kModified) << at("bind marks the device");
        EXPECT_EQ(key(1)->ModifyFlag(), RecordState::kModified) << at("bind marks the key");

        // The device moves to key 5: key 1 is free.
        ASSERT_TRUE(binding->Bind(*d1, *key(5)));
        EXPECT_TRUE(binding->Bound(*d1, *key(5))) << at("move");
        EXPECT_TRUE(isFreeKey(*key(1))) << at("the key left is free");
        EXPECT_EQ(binding->BoundDevice(*key(1)), nullptr) << at("move");

        // Another device takes key 5: the first is free, and so is no other key.
        ASSERT_TRUE(binding->Bind(*d2, *key(5)));
        EXPECT_TRUE(binding->Bound(*d2, *key(5))) << at("take a held key");
        EXPECT_EQ(d1->traycode(), 0) << at("the device that held it is free");
        EXPECT_EQ(binding->BoundKey(*d1), nullptr) << at("take a held key");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("take a held key");

        // Freeing either end frees both.
        binding->FreeKey(*key(5));
        EXPECT_EQ(d2->traycode(), 0) << at("free key");
        EXPECT_TRUE(isFreeKey(*key(5))) << at("free key");
        ASSERT_TRUE(binding->Bind(*d2, *key(7)));
        binding->FreeDevice(*d2);
        EXPECT_EQ(d2->traycode(), 0) << at("free device");
        EXPECT_TRUE(isFreeKey(*key(7))) << at("free device");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("free device");
    }
}

TEST_F(HandKeyBindingTest, AKeyNamesItsDeviceByLoopAsWellAsAddress)
{
    for (const auto& [f, withIndex] : withAndWithoutIndex()) {
        build(f, withIndex);
        auto own = dev(1, 3);
        auto other = dev(2, 3); // the same address on loop 2
        ASSERT_TRUE(binding->Bind(*own, *key(2)));
        EXPECT_TRUE(binding->KeyNames(*key(2), *own)) << f.name;
        EXPECT_FALSE(binding->KeyNames(*key(2), *other)) << at("the same address on another loop");
        // A flat list names devices of its first loop only: a loop-2 device is never bound.
        EXPECT_EQ(binding->Bind(*other, *key(2)), !f.flat) << at("bind a loop-2 device");
        if (f.flat) {
            EXPECT_TRUE(binding->Bound(*own, *key(2))) << at("a refused bind changes nothing");
            EXPECT_EQ(other->traycode(), 0) << at("a refused bind changes nothing");
        } else {
            EXPECT_TRUE(binding->Bound(*other, *key(2))) << at("a panel key binds any loop's device");
            EXPECT_EQ(own->traycode(), 0) << at("a panel key binds any loop's device");
        }
        EXPECT_TRUE(binding->Disagreements().empty()) << f.name;
    }
}

// A key stored without an address (an older row) names the device of its code and type; in a flat list
// only a start-device key does, and only a device of the first loop. Binding the device elsewhere or
// freeing it frees such a key with it.
TEST_F(HandKeyBindingTest, AKeyStoredWithoutAnAddressNamesTheDeviceOfItsCodeAndType)
{
    for (const Family& f : kFamilies) {
        build(f);
        auto d3 = dev(1, 3);
        const auto storeOlderRow = [&] {
            key(5)->TakeDevice(d3->DeviceNumber(), 0, binding->KeyType(f.deviceType));
            d3->Settrayroad(1);
            d3->Settraynum(1);
            d3->Settraycode(5);
        };
        storeOlderRow();
        EXPECT_TRUE(binding->Bound(*d3, *key(5))) << f.name;
        EXPECT_EQ(binding->DeviceNamedBy(*key(5)), d3) << f.name;
        EXPECT_TRUE(binding->Disagreements().empty()) << f.name;
        d3->SetDeviceType(f.deviceType + 1);
        EXPECT_FALSE(binding->KeyNames(*key(5), *d3)) << at("another type");
        d3->SetDeviceType(f.deviceType);
        if (f.flat) {
            key(5)->SetKeyType(ClsKeyInfo::kKeySilence);
            EXPECT_FALSE(binding->KeyNames(*key(5), *d3)) << at("a key of another function");
            key(5)->SetKeyType(ClsKeyInfo::kKeyStartDevice);
            auto loop2 = dev(2, 3);
            loop2->SetDeviceNumber(d3->DeviceNumber());
            EXPECT_FALSE(binding->KeyNames(*key(5), *loop2)) << at("a device of the second loop");
        }

        ASSERT_TRUE(binding->Bind(*d3, *key(7)));
        EXPECT_TRUE(isFreeKey(*key(5))) << at("bound to another key");
        storeOlderRow();
        binding->FreeDevice(*d3);
        EXPECT_TRUE(isFreeKey(*key(5))) << at("freed");
        EXPECT_EQ(d3->traycode(), 0) << at("freed");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("freed");
    }
}

TEST_F(HandKeyBindingTest, ReadingsMoveTheBindingAndFreeWhatTheyLeave)
{
    for (const auto& [f, withIndex] : withAndWithoutIndex()) {
        build(f, withIndex);
        auto d3 = dev(1, 3);
        auto d4 = dev(1, 4);
        ASSERT_TRUE(binding->Bind(*d3, *key(2)));
        ASSERT_TRUE(binding->Bind(*d4, *key(3)));

        // The panel's key 3 names device 3: device 3 leaves key 2, device 4 leaves key 3.
        key(3)->TakeDevice(d3->DeviceNumber(), 3, binding->KeyType(d3->DeviceType()));
        binding->TakeKeyReading(*key(3));
        EXPECT_TRUE(binding->Bound(*d3, *key(3))) << at("key reading");
        EXPECT_TRUE(isFreeKey(*key(2))) << at("key reading frees the key the device left");
        EXPECT_EQ(d4->traycode(), 0) << at("key reading frees the key's former device");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("key reading");

        // A key read empty frees its device.
        key(3)->Release(binding->FreeKeyType());
        binding->TakeKeyReading(*key(3));
        EXPECT_EQ(d3->traycode(), 0) << at("empty key reading");

        // The panel's device 4 names key 9, which device 3 holds: device 3 leaves it.
        ASSERT_TRUE(binding->Bind(*d3, *key(9)));
        ASSERT_TRUE(binding->Bind(*d4, *key(10)));
        binding->TakeDeviceReading(*d4, 1, 1, 9);
        EXPECT_TRUE(binding->Bound(*d4, *key(9))) << at("device reading");
        EXPECT_EQ(d3->traycode(), 0) << at("device reading frees the key's former device");
        EXPECT_TRUE(isFreeKey(*key(10))) << at("device reading frees the device's former key");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("device reading");

        // A reading that names a key the project cannot hold binds nothing: the device and the key it left
        // are freed.
        EXPECT_FALSE(binding->TakeDeviceReading(*d4, 1, 9, f.flat ? 70 : 9)) << at("reading of a key that cannot be");
        EXPECT_EQ(d4->traycode(), 0) << at("reading of a key that cannot be");
        EXPECT_TRUE(isFreeKey(*key(9))) << at("reading of a key that cannot be");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("reading of a key that cannot be");
    }
}

// A key that names a device which names another key (stored so by an older file) is no end of the
// device's binding: a reading of the device, wherever it puts the device, leaves that key as it is.
TEST_F(HandKeyBindingTest, ADeviceReadingLeavesAKeyThatOnlyNamedTheDevice)
{
    for (const auto& [f, withIndex] : withAndWithoutIndex()) {
        build(f, withIndex);
        auto d3 = dev(1, 3);
        ASSERT_TRUE(binding->Bind(*d3, *key(2)));
        key(4)->TakeDevice(d3->DeviceNumber(), 3, binding->KeyType(d3->DeviceType()));
        ASSERT_TRUE(binding->KeyNames(*key(4), *d3)) << at("the key stored naming the device");
        struct Reading {
            const char* what;
            int number; // key number read; 0: none
            int left; // the key the reading leaves free; 0: none
        };
        const Reading readings[] = {
            { "the key it is bound to", 2, 0 },
            { "another key", 5, 2 },
            { "no key", 0, 5 },
        };
        for (const Reading& r : readings) {
            const int loop = r.number ? 1 : 0;
            binding->TakeDeviceReading(*d3, loop, loop, r.number);
            if (r.number) {
                EXPECT_TRUE(binding->Bound(*d3, *key(r.number))) << at(r.what);
            } else {
                EXPECT_EQ(binding->BoundKey(*d3), nullptr) << at(r.what);
            }
            if (r.left) {
                EXPECT_TRUE(isFreeKey(*key(r.left))) << at(r.what);
            }
            EXPECT_TRUE(binding->KeyNames(*key(4), *d3)) << at(r.what);
        }
    }
}

// The key a device's reading (or an empty address) takes the device away from keeps no text it took from
// the device (its whole text, or the text a binding act gave it, cut to a key's length), given as a binding
// act's text so that the device's save writes it; a text of the key's own stays, also one that reads as the
// start of the device's text.
TEST_F(HandKeyBindingTest, AKeyADeviceReadingLeavesGivesUpTheDevicesText)
{
    struct Case {
        const char* what;
        const char* keyText; // the key's text while bound to the device (text "二楼烟感")
        int number; // key number read; 0: none; -1: the panel says the address is empty
        bool textStays;
        bool given = false; // the key's text is the one a binding act gave it
    };
    const Case cases[] = {
        { "another key read", "二楼烟感", 5, false },
        { "no key read", "二楼烟感", 0, false },
        { "a key the project cannot hold", "二楼烟感", 70, false },
        { "an empty address", "二楼烟感", -1, false },
        { "the device's text cut to the key's length by a binding act", "二楼", 5, false, true },
        { "a text of the key's own reading as the start of the device's", "二楼", 5, true },
        { "a text of the key's own", "值班室", 5, true },
        { "a text of the key's own, no key read", "值班室", 0, true },
    };
    for (const Family& f : kFamilies)
        for (const Case& c : cases) {
            build(f);
            auto d = dev(1, 3);
            d->SetDescription(QStringLiteral("二楼烟感"));
            ASSERT_TRUE(binding->Bind(*d, *key(2)));
            key(2)->SetDescription(QString::fromUtf8(c.keyText));
            key(2)->SetGivenText(c.given ? std::optional<QString>(QString::fromUtf8(c.keyText)) : std::nullopt);
            key(2)->SetModifyFlag(RecordState::kUnchanged);
            if (c.number < 0) {
                binding->FreeBinding(*d);
            } else {
                const int loop = c.number ? 1 : 0;
                const int panel = c.number == 70 ? 9 : loop;
                binding->TakeDeviceReading(*d, loop, panel, c.number);
            }
            EXPECT_TRUE(isFreeKey(*key(2))) << at(c.what);
            EXPECT_EQ(key(2)->Description(), c.textStays ? QString::fromUtf8(c.keyText) : QString())
                << at(c.what);
            if (!c.textStays) {
                EXPECT_EQ(key(2)->GivenText(), QString()) << at(c.what);
                EXPECT_EQ(key(2)->ModifyFlag(), RecordState::kModified) << at(c.what);
            }
            EXPECT_EQ(d->Description(), QStringLiteral("二楼烟感")) << at(c.what);
        }
}

TEST_F(HandKeyBindingTest, AReadingOfAPanelTheLoopLacksMakesItOfTheFamilysKeys)
{
    for (const Family& f : kFamilies) {
        if (f.flat)
            continue;
        build(f);
        auto d = dev(2, 6);
        binding->TakeDeviceReading(*d, 1, 2, 17);
        const auto made = binding->KeyAt(1, 2, 17);
        ASSERT_NE(made, nullptr) << f.name;
        EXPECT_TRUE(binding->Bound(*d, *made)) << f.name;
        EXPECT_EQ(made->ModifyFlag(), RecordState::kNew) << f.name;
        const bool ch4600 = dynamic_cast<ClsKeyInfoCh4600*>(made.get()) != nullptr;
        EXPECT_EQ(ch4600, f.controllerType == ClsControlInfo::kType4600) << at("the family's key kind");
        EXPECT_TRUE(binding->Disagreements().empty()) << f.name;
    }
}

// A loop renumbered takes its keys along: a device of another loop bound to one of them names the new
// number, and both ends are marked so that a save writes them.
TEST_F(HandKeyBindingTest, ARenumberedLoopKeepsTheBindingsOfItsKeys)
{
    for (const Family& f : kFamilies) {
        build(f);
        auto d = dev(2, 3);
        auto k = binding->KeyAt(1, 1, 5);
        ASSERT_NE(k, nullptr) << f.name;
        ASSERT_EQ(binding->Bind(*d, *k), !f.flat) << f.name; // a flat list binds first-loop devices only
        if (f.flat) {
            ASSERT_TRUE(binding->Bind(*dev(1, 3), *k)) << f.name;
        }
        auto bound = f.flat ? dev(1, 3) : d;
        bound->SetModifyFlag(RecordState::kUnchanged);
        k->SetModifyFlag(RecordState::kUnchanged);
        ClsLoopInfo& loop = **controller->loops().Item(NumberKey(1));
        binding->RenumberLoop(loop, 7);
        EXPECT_EQ(loop.LoopNumber(), 7) << f.name;
        EXPECT_TRUE(binding->Bound(*bound, *k)) << f.name;
        EXPECT_TRUE(binding->Disagreements().empty()) << f.name;
        if (f.flat) {
            EXPECT_EQ(bound->ModifyFlag(), RecordState::kUnchanged) << at("a flat list's keys name no loop");
            EXPECT_EQ(k->loopnum(), 1) << at("a flat list's key keeps its stored loop column");
            continue;
        }
        EXPECT_EQ(k->loopnum(), 7) << f.name;
        EXPECT_EQ(bound->trayroad(), 7) << f.name;
        EXPECT_EQ(bound->ModifyFlag(), RecordState::kModified) << f.name;
        EXPECT_EQ(k->ModifyFlag(), RecordState::kModified) << f.name;
        EXPECT_EQ(binding->KeyAt(1, 1, 5), nullptr) << f.name;
    }
}

// A key moved to another loop or panel stays in the panel it was read into, its stored row where it was
// written until a save. A renumber gives the new number to the keys that name the renumbered loop,
// wherever they are held, and apart from that to the stored row place of the keys whose rows are under
// that loop (those rows move with the loop's rows); a key moved elsewhere keeps its place and device.
TEST_F(HandKeyBindingTest, ARenumberTakesTheKeysThatNameTheLoopAndTheRowsUnderIt)
{
    struct Case {
        const char* name;
        int toLoop, toPanel; // where key 5 of loop 1's panel 1 is moved (as key 9)
        int renumbered; // the loop given number 7
        int keyLoop, rowLoop; // the key's loop and its stored row's loop after the renumber
    };
    const Case cases[] = {
        { "moved away, its former loop renumbered", 2, 1, 1, 2, 7 },
        { "moved away, the loop it went to renumbered", 2, 1, 2, 7, 1 },
        { "moved to another panel of the renumbered loop", 1, 2, 1, 7, 7 },
        { "moved away, another loop renumbered", 2, 1, 3, 2, 1 },
    };
    for (const auto& [f, withIndex] : withAndWithoutIndex()) {
        if (f.flat)
            continue; // a flat list's keys name no loop and are never moved to one
        for (const Case& c : cases) {
            exec("delete from deviceinfo");
            exec("delete from KeyInfo");
            build(f, withIndex);
            controller->loops().Add(newLoop(3), NumberKey(3));
            const std::string where = at(c.name);
            auto d = dev(2, 3);
            auto k = key(5);
            ASSERT_TRUE(binding->Bind(*d, *k)) << where;
            storeAll();
            binding->MoveKey(*k, c.toLoop, c.toPanel, 9);
            ASSERT_EQ(k->RowLoop(), 1) << where;

            ClsLoopInfo& loop = **controller->loops().Item(NumberKey(c.renumbered));
            binding->RenumberLoop(loop, 7);
            EXPECT_EQ(k->loopnum(), c.keyLoop) << where;
            EXPECT_EQ(k->panelnum(), c.toPanel) << where;
            EXPECT_EQ(k->RowLoop(), c.rowLoop) << where;
            EXPECT_EQ(k->RowPanel(), 1) << where;
            EXPECT_EQ(binding->KeyAt(c.keyLoop, c.toPanel, 9), k) << where;
            EXPECT_TRUE(binding->Bound(*d, *k)) << where;
            EXPECT_EQ(d->trayroad(), c.keyLoop) << where;
            EXPECT_TRUE(binding->Disagreements().empty()) << where;

            // The loop's rows take the number as the loop bar moves them; the key's save then finds its
            // row and moves it to the key's place: one row, where the key is.
            exec(QStringLiteral("update KeyInfo set loopnum = 7 where loopnum = %1").arg(c.renumbered));
            ASSERT_TRUE(k->Save()) << where;
            EXPECT_EQ(scalar("select group_concat(loopnum || '/' || panelnum || '/' || KeyNum) from KeyInfo "
                             "where ID = 5")
                          .toString()
                          .toStdString(),
                std::to_string(c.keyLoop) + "/" + std::to_string(c.toPanel) + "/9")
                << where;
        }
    }
}

TEST_F(HandKeyBindingTest, PutBackAsStoredUndoesBothEndsOfEveryBindingItReaches)
{
    for (const auto& [f, withIndex] : withAndWithoutIndex()) {
        exec("delete from deviceinfo");
        exec("delete from KeyInfo");
        build(f, withIndex);
        auto d1 = dev(1, 1);
        auto d2 = dev(1, 2);
        ASSERT_TRUE(binding->Bind(*d1, *key(1)));
        ASSERT_TRUE(binding->Bind(*d2, *key(2)));
        storeAll();

        // In memory: device 1 moved to key 4, device 2 took key 1.
        ASSERT_TRUE(binding->Bind(*d1, *key(4)));
        ASSERT_TRUE(binding->Bind(*d2, *key(1)));
        // Only key 1 is put back; the rest follows.
        binding->PutBackAsStored({ key(1) }, {});
        EXPECT_TRUE(binding->Bound(*d1, *key(1))) << at("put back");
        EXPECT_TRUE(binding->Bound(*d2, *key(2))) << at("put back");
        EXPECT_TRUE(isFreeKey(*key(4))) << at("put back");
        EXPECT_TRUE(binding->Disagreements().empty()) << at("put back");
    }
}

// The index takes in the loops, panels and keys added after it was first used, and the ends the binding
// changed since.
TEST_F(HandKeyBindingTest, AnIndexFollowsRecordsAddedAfterItsFirstUse)
{
    for (const Family& f : kFamilies) {
        if (f.flat)
            continue;
        build(f, true);
        auto d11 = dev(1, 1);
        ASSERT_TRUE(binding->Bind(*d11, *key(1)));
        // A second panel on loop 1: its key changes hands.
        const auto made = binding->MakeKeyAt(1, 2, 5);
        ASSERT_NE(made, nullptr) << f.name;
        auto d21 = dev(2, 1);
        auto d22 = dev(2, 2);
        ASSERT_TRUE(binding->Bind(*d21, *made));
        ASSERT_TRUE(binding->Bind(*d22, *made));
        EXPECT_TRUE(binding->Bound(*d22, *made)) << at("a new panel's key");
        EXPECT_EQ(d21->traycode(), 0) << at("a new panel's key leaves its former device");
        // A loop added: its device takes key 1 from device 1 of loop 1.
        controller->loops().Add(newLoop(3), NumberKey(3));
        auto d31 = dev(3, 1);
        ASSERT_TRUE(binding->Bind(*d31, *key(1)));
        EXPECT_EQ(d11->traycode(), 0) << at("a new loop's device takes a held key");
        // Key 2 names the new device by its code alone; binding the device to key 3 frees key 2.
        binding->TakeCode(*key(2), d31->DeviceNumber(), binding->KeyType(f.deviceType));
        EXPECT_EQ(binding->DeviceNamedBy(*key(2)), d31) << at("a key named by code");
        ASSERT_TRUE(binding->Bind(*d31, *key(3)));
        EXPECT_TRUE(isFreeKey(*key(1))) << at("the key the device left");
        EXPECT_TRUE(isFreeKey(*key(2))) << at("a key naming the device by code");
        binding->FreeDevice(*d31);
        EXPECT_TRUE(isFreeKey(*key(3))) << at("free device");
        EXPECT_TRUE(binding->Disagreements().empty()) << f.name;
    }
}

TEST_F(HandKeyBindingTest, DisagreementsAreListed)
{
    for (const Family& f : kFamilies) {
        build(f);
        auto d1 = dev(1, 1);
        auto d2 = dev(1, 2);
        ASSERT_TRUE(binding->Bind(*d1, *key(1)));
        // Device 2 names key 1 without the key naming it (as an older file may hold).
        d2->Settrayroad(1);
        d2->Settraynum(1);
        d2->Settraycode(1);
        // Key 6 names device 3, which names no key.
        key(6)->TakeDevice(dev(1, 3)->DeviceNumber(), 3, binding->KeyType(f.deviceType));
        const auto found = binding->Disagreements();
        ASSERT_EQ(found.size(), 2u) << f.name;
        EXPECT_EQ(found[0].kind, HandKeyBinding::Disagreement::Kind::KeyNamesAnother) << f.name;
        EXPECT_EQ(found[0].device, d2) << f.name;
        EXPECT_EQ(found[1].kind, HandKeyBinding::Disagreement::Kind::DeviceNamesAnother) << f.name;
        EXPECT_EQ(found[1].key, key(6)) << f.name;
        // A device naming a key the controller lacks.
        d2->Settraycode(f.flat ? 80 : 0);
        if (!f.flat) {
            d2->Settraynum(3);
            d2->Settraycode(1);
        }
        const auto missing = binding->Disagreements();
        ASSERT_FALSE(missing.empty()) << f.name;
        EXPECT_EQ(missing[0].kind, HandKeyBinding::Disagreement::Kind::KeyMissing) << f.name;
    }
}

} // namespace
