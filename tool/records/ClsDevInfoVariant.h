// The panel transfer of one device, shared by the five family variants, which differ only in the data
// of a TransferPolicy and in the record their comparison reads into. Every call goes through the link
// client of the PanelContext and addresses the panel by its ControllerAddress (never the record's own
// ControllerID), the record's LoopNumber and onecode; the caller has opened the link
// (ClsComm::StartComm) and reports failed items itself. A transfer answers the client's result code
// of its last call.
//
// Upload: up to `uploadTries` calls of ClsComm::UploadDevice; g_bCancel is tested right after every
// call (a cancelled upload answers that call's result and takes nothing); a successful reply is taken
// into the record (type from the last two characters of the DeviceID, name and icon from the
// catalogue, device code from the first six, description as the client hands it over - without the
// panel's padding, in every family -, property, hand key of the context's controller) and sets
// ModifyFlag 2
// (a new record stays 1) and g_bModified; the family's policy says whether it registers the device
// (a record never stored, ModifyFlag 1, is registered by it in every family).
// A type that is no number becomes 0 with a message-window line. A reply that names no device at the
// address (a code without type characters, the free code "000000" with type 0, or the description
// "未定义") is a successful read that takes nothing from the reply and leaves the record unregistered,
// in every family: a registered record loses its registration and is marked modified as a read that
// changes it is (ModifyFlag 2, a new record stays 1; g_bModified); its code, type and texts stay. The
// empty slot's answer (every device byte 0xFF, DeviceId::IsEmptySlot) is a failed read, not asked
// again, that changes nothing (AnsweredEmpty tells it; where the project registers no device there
// either, the callers take it as agreement: EmptyAnswer); so is a reply outside the workbook import's
// checks (a device code that is not six digits, a description holding a control character or one the
// panels' code page lacks).
// UploadFromPanelWalk (the whole upload's walk over the panel's loops): as Upload, and a record never
// stored whose read was answered with something it could not take (either failed kind above) becomes
// unregistered too.
// Download: up to `downloadTries` calls of ClsComm::DownloadDevice with the record's DeviceID.
// Compare: reads the panel's definition into a fresh record (without touching the project: no hand-key
// binding, no panel, no modified flag) and compares the family's fields; the loops whose devices take
// no hand key are those of the compared record's family, not of the record read into. An unregistered
// record equals an address the panel answers as holding no device; where the caller's family never
// sends an unregistered device, any device the panel holds there differs from it.
#pragma once

#include "ClsDevInfo.h"
#include "CompareOutcome.h"

#include <memory>
#include <optional>

class ClsKeyInfo;

class ClsDevInfoVariant : public ClsDevInfo
{
public:
    // What a family's device transfer is made of.
    struct TransferPolicy {
        // Upload.
        int uploadTries = 1;
        // true: yield after every try unless cancelled; false: yield after each failed try only.
        bool yieldAfterEveryUpload = false;
        // Highest address the variant uploads (nullopt: no bound).
        std::optional<int> highestUploadAddress;
        // A read that names a device registers it (RegisteredFlag); otherwise the flag stays as it was.
        bool uploadRegisters = false;
        // A read that names a device the project has never stored registers it, whatever
        // uploadRegisters says (false: such a device keeps its flag too).
        bool uploadRegistersNewDevice = true;
        // Types 100-199: the panel's code plus 100, named from g_colDevTypesHigh, sent mod 100.
        bool highTypes = false;
        // Property: 1 when the panel says 1, else 0.
        bool propertyAsFlag = false;
        // What the reply's three hand-key bytes do.
        enum class Trays {
            Bind, // bind the named key of the controller (its panel made where the loop lacks it)
            Keep, // ignored; the record keeps its values
            Road, // the reply carries the key's loop alone (see takeKeyLoop)
        } trays
            = Trays::Keep;
        // Loops whose devices take no hand key (first, last; none when first > last): a reply that
        // names a key on one of them binds nothing.
        int firstKeylessLoop = 1;
        int lastKeylessLoop = 0;
        // The upload message names the loop.
        bool messageNamesLoop = true;
        // Line break between the two sentences of the upload message.
        QString messageBreak = QStringLiteral("\n");
        // The panel's keys name a device by code and type alone, and the reading's key is the panel's
        // guess among devices of one code and type on several loops: it moves no binding the panel's keys
        // still hold.
        bool keyReadingGuesses = false;

        // Download.
        int downloadTries = 1;
        // g_bCancel ends the tries; pending events run after each failed try.
        bool downloadCancelAndYield = false;
        // An unregistered device is not sent; its download counts as a success.
        bool downloadRegisteredOnly = false;
        // Loops firstShortLoop..lastShortLoop have addresses 1..shortLoopSlots only: a device above them
        // is not sent and its download fails (no such loops when firstShortLoop is 0).
        int firstShortLoop = 0;
        int lastShortLoop = 0;
        int shortLoopSlots = 0;

        // Compare: all eight fields, or the first five (ControllerID, Description, DeviceNumber,
        // DeviceType, DevProperty).
        bool compareTrays = true;
    };

    // The outcome of a comparison with the panel.
    using CompareOutcome = ::CompareOutcome;

    using ClsDevInfo::Compare;
    using ClsDevInfo::Download;
    using ClsDevInfo::Upload;
    LinkResult Upload(const PanelContext& link) override;
    LinkResult UploadFromPanelWalk(const PanelContext& link) override;
    LinkResult Download(const PanelContext& link) override;
    bool Compare(const PanelContext& link) override;
    // What an unregistered record stands for in a comparison.
    enum class Unregistered {
        Definition, // its own fields, as the family's download sends them
        NoDevice, // an address without a device: the family never sends it
    };
    // Compare telling "differs" from "could not be read".
    CompareOutcome CompareWithPanel(
        const PanelContext& link, Unregistered unregistered = Unregistered::Definition);
    CompareOutcome CompareWithPanel();

    QString DeviceID() const override;
    // The family's policy, made once and shared by its records.
    virtual const TransferPolicy& Policy() const = 0;

protected:
    ClsDevInfoVariant() = default;
    template <typename Family> static const TransferPolicy& FamilyPolicyOf()
    {
        static const TransferPolicy policy = Family::FamilyPolicy();
        return policy;
    }
    // The record a comparison reads the panel into, with its construction defaults.
    virtual std::unique_ptr<ClsDevInfoVariant> NewCompareRecord() const = 0;
    // Sets DeviceTypeName and ImageID from the catalogue entry of `type` when there is one.
    void TakeCatalogueNameAndIcon(int type);
    // The defaults of a new registered device on loop 1 (address 0, zone 0, property 1, no hand key,
    // the catalogue's name and icon of `type`); the families differ in the length of the code.
    void SetNewDeviceDefaults(const QString& deviceNumber, int type);

private:
    // The reads of Upload. `comparedFamily` is set when the record only reads the panel for a
    // comparison (it then changes nothing outside itself): the family of the record compared, whose
    // rules take the reply's hand key, whatever record the panel is read into. `answeredNoDevice`, when
    // given, tells whether the last read was answered, without a cancel, with no device the record
    // could take (an empty address, or a reply the project could not hold). `addressEmpty`, when given,
    // tells whether the last read was answered, without a cancel, with an address that holds no device.
    LinkResult upload(const PanelContext& link, const TransferPolicy* comparedFamily,
        bool* answeredNoDevice = nullptr, bool* addressEmpty = nullptr);
    LinkResult uploadOnce(const PanelContext& link, const TransferPolicy* comparedFamily, bool& cancelled,
        bool& emptySlot, bool& answeredNoDevice, bool& addressEmpty);
    static bool NamesDevice(const QString& deviceId, const QString& description);
    // A read answered with no device at the address: the record becomes unregistered and bound to no key.
    void takeEmptyAddress(const PanelContext& link);
    // A reply the project can take as it is: a six-digit device code and a text the panels can carry.
    static bool Holdable(const QString& deviceId, const QString& description);
    void applyReply(const PanelContext& link, const TransferPolicy* comparedFamily, const QString& deviceId,
        const QString& description, std::uint8_t prop, std::uint8_t road, std::uint8_t panel, std::uint8_t key);
    // The key loop, panel and number the reading gave the device, taken by the controller's keeper.
    // `boundBefore`: the key bound to the device before the reply changed its code or type.
    void takeBinding(const PanelContext& link, int road, int panel, int key,
        const std::shared_ptr<ClsKeyInfo>& boundBefore);
    void bindHandKey(const PanelContext& link, const TransferPolicy* comparedFamily, std::uint8_t road,
        std::uint8_t panel, std::uint8_t key, const std::shared_ptr<ClsKeyInfo>& boundBefore);
    // The reply's key loop, where the panel gives no more of the key.
    void takeKeyLoop(const PanelContext& link, const TransferPolicy* comparedFamily, std::uint8_t road,
        const std::shared_ptr<ClsKeyInfo>& boundBefore);
    bool sameAs(const ClsDevInfo& other) const;
};
