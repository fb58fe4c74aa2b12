/*
 * Builds the device-type rows from constant tables. Types 1..55 come from a plain name array, the
 * higher ones from list A, which is expanded once into rows that the other functions search or
 * copy. List B is not stored as a table: ListBNewName derives it from list A with three
 * exceptions. DefaultRows joins the parts and depends on the rows staying in ascending type order,
 * because it addresses them by position.
 */
#include "DeviceTypeCatalogue.h"

#include <array>

namespace DeviceTypeCatalogue
{

namespace
{

    // The order is the key: the name at index i belongs to type i + 1, so an entry inserted in the
    // middle would rename the types after it.
    const std::array<const char*, kNewNameOnlyTypes> kNewNames1to55 = {
        "光栅测温",
        "点型感温",
        "点型感烟",
        "报警接口",
        "复合火焰",
        "光束感烟",
        "紫外感烟",
        "线型感温",
        "吸气感烟",
        "复合探测",
        "手动按钮",
        "消防广播",
        "讯响器",
        "消防电话",
        "消火栓",
        "消火栓泵",
        "喷淋泵",
        "稳压泵",
        "排烟机",
        "送风机",
        "新风机",
        "防火阀",
        "排烟阀",
        "送风阀",
        "电磁阀",
        "卷帘门中",
        "卷帘门下",
        "防火门",
        "压力开关",
        "水流指示",
        "电梯",
        "空调机组",
        "柴油发电",
        "照明配电",
        "动力配电",
        "水幕电磁",
        "气体启动",
        "气体停动",
        "从机",
        "火灾显示盘",
        "闸阀",
        "干粉灭火",
        "泡沫泵",
        "消防电源",
        "紧急照明",
        "疏导指示",
        "喷洒指示",
        "防盗模块",
        "信号碟阀",
        "防排烟阀",
        "水幕泵",
        "层号灯",
        "设备停动",
        "泵故障",
        "急启按扭",
    };

    const char* const kUndefined = "未定义类型";

    struct ListAEntry {
        int type;
        const char* name;
        const char* newName;
        int imageId;
        int processType;
    };

    // List A, types 56..85 (86..99 are "未定义类型" both), then 101..103.
    const ListAEntry kListA[] = {
        { 56, "急停按钮", "急停按钮", 0, 0 },
        { 57, "雨淋泵", "雨淋泵", 45, 7 },
        { 58, "上位机", "上位机", 0, 0 },
        { 59, "回路", "回路", 0, 0 },
        { 60, "空压机", "光束感烟", 30, 0 },
        { 61, "联动电源", "联动电源", 32, 2 },
        { 62, "多线盘锁", "多线制锁", 0, 0 },
        { 63, "部分设备", "部分设备", 0, 0 },
        { 64, "雨淋阀", "雨淋阀", 0, 0 },
        { 65, "感温棒", "感温棒", 0, 0 },
        { 66, "故障输出", "故障输出", 0, 0 },
        { 67, kUndefined, "手动允许", 0, 0 },
        { 68, "外控允许", "自动允许", 0, 0 },
        { 69, "外控禁止", "可燃气体", 0, 0 },
        { 70, "备用指示", "备用指示", 0, 0 },
        { 71, "门灯", "门灯", 0, 0 },
        { 72, "备用工作", "备用工作", 0, 0 },
        { 73, kUndefined, "设备故障", 0, 0 },
        { 74, kUndefined, "紧急求助", 0, 0 },
        { 75, kUndefined, "时钟电源", 0, 0 },
        { 76, kUndefined, "警报输出", 0, 0 },
        { 77, kUndefined, "报警传输", 0, 0 },
        { 78, kUndefined, "环路开关", 0, 0 },
        { 79, kUndefined, kUndefined, 0, 0 },
        { 80, "水流 指示", "水流 指示", 15, 2 },
        { 81, "消火 栓", "消火 栓", 16, 4 },
        { 82, "缆式 感温", "缆式 感温", 31, 3 },
        { 83, "吸气感烟", "吸气感烟", 0, 0 },
        { 84, "吸气火警", "吸气火警", 0, 0 },
        { 85, "吸气预警", "吸气预警", 0, 0 },
    };
    constexpr int kLastUndefinedType = 99;
    // There is no row for type 100, so from here on a row's position is its type minus one: type
    // 101 stands at position 100.
    const ListAEntry kListAHigh[] = {
        { 101, "漏电探测器", "漏电探测器", 36, 0 },
        { 102, "温度探测器", "温度探测器", 32, 0 },
        { 103, "漏电探测器", "漏电探测器", 36, 0 },
    };

    Row toRow(const ListAEntry& e)
    {
        return Row { e.type, QString::fromUtf8(e.name), e.imageId, e.processType,
            QString::fromUtf8(e.newName) };
    }

} // namespace

// A type outside 1..55 gives a null string, which keeps the array index within 0..54.
QString NewNameOfType(int type)
{
    if (type < 1 || type > kNewNameOnlyTypes)
        return QString();
    return QString::fromUtf8(kNewNames1to55[static_cast<std::size_t>(type - 1)]);
}

// The rows are built on the first call and kept until the program ends, so callers may hold the
// reference. They number 47: 30 from kListA, 14 undefined ones and 3 from kListAHigh.
const std::vector<Row>& ListARows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        for (const ListAEntry& e : kListA)
            r.push_back(toRow(e));
        // Follows the last entry of kListA: 85 + 1 = 86, so the loop fills 86..99. A type 86 added
        // to the table moves the start to 87 without a duplicate.
        const int firstUndefined = kListA[std::size(kListA) - 1].type + 1;
        for (int t = firstUndefined; t <= kLastUndefinedType; ++t)
            r.push_back(Row { t, QString::fromUtf8(kUndefined), 0, 0, QString::fromUtf8(kUndefined) });
        for (const ListAEntry& e : kListAHigh)
            r.push_back(toRow(e));
        return r;
    }();
    return rows;
}

QString ListBNewName(int position)
{
    if (position >= 1 && position <= kNewNameOnlyTypes)
        return NewNameOfType(position);
    // Positions 56..99 are types 56..99, position 100 is type 101.
    const int type = position == kListBPositions ? 101 : position;
    // These three cases must come before the search below, which would return list A's spelling
    // with the blank.
    if (type == 80)
        return QStringLiteral("水流指示");
    if (type == 81)
        return QStringLiteral("消火栓");
    if (type == 82)
        return QStringLiteral("缆式感温");
    for (const Row& r : ListARows())
        if (r.DeviceTypeID == type)
            return r.DeviceTypeNewName;
    return QString();
}

// Type 95 lies in the undefined range 86..99, so the lookup gives the same undefined text for its
// new name.
Row ListBRowAt95()
{
    return Row { kListBRow95, QString::fromUtf8(kUndefined), 0, 0, ListBNewName(kListBRow95) };
}

// Position 101 holds type 102, not 101, because type 100 has no row.
Row ListBRowAt101()
{
    return Row { 102, QStringLiteral("温度探测器"), 32, 0, QStringLiteral("温度探测器") };
}

// Positions work as indexes here: 55 rows, then types 56..99, put type 101 at index 99, which is
// position 100. The last two rows, types 102 and 103, are past list B's names and keep those of
// list A.
std::vector<Row> DefaultRows()
{
    std::vector<Row> rows;
    for (int t = 1; t <= kNewNameOnlyTypes; ++t) {
        const QString name = NewNameOfType(t);
        // Type 45 gets icon 45, while type 46 and above in this loop get 0 because no icon of that
        // number is delivered.
        rows.push_back(Row { t, name, t <= kDeviceIconCount ? t : 0, 0, name });
    }
    for (const Row& r : ListARows())
        rows.push_back(r);
    // A new catalogue equals an upgraded one, which has had list B written over list A's layout.
    for (int position = 1; position <= kListBPositions; ++position)
        rows[static_cast<std::size_t>(position - 1)].DeviceTypeNewName = ListBNewName(position);
    return rows;
}

} // namespace DeviceTypeCatalogue
