// The tag of every node of the controller and zone trees: the node's kind, its controller and its
// number (loop, zone or panel; a hand-key panel node carries loop number x 10 + panel number).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class ClsControlInfo;

class ClsNodeType
{
public:
    QString nodetype;
    std::shared_ptr<ClsControlInfo> controller;
    std::int16_t number = 0;
    QString Description;

    void SetNodeType(const QString& nt, std::shared_ptr<ClsControlInfo> cl, std::int16_t nb);
    // "key" & the controller's ControllerID & nodetype & number (key1ZONE3); nullopt without a
    // controller.
    std::optional<QString> Getkey() const;
};

// Node kinds the records use.
namespace NodeKind
{
inline const QString Loop = QStringLiteral("LOOP");
inline const QString Zone = QStringLiteral("ZONE");
inline const QString Zones = QStringLiteral("ZONES");
inline const QString HandKeys = QStringLiteral("HANDKEYS");
} // namespace NodeKind
