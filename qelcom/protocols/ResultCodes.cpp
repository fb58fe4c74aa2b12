/*
 * Maps a result code to a string literal through one switch, so the pointer is never null, stays
 * valid for the whole run and must not be freed; kResultNotSupported has no case of its own and
 * uses the default.
 */
#include "ResultCodes.h"

namespace qelcom
{

const char* ResultText(long code)
{
    switch (code) {
    case kResultSuccess:
        return "成功";
    case kResultBusy:
        return "控制器忙";
    case kResultInvalidParameter:
        return "参数非法";
    case kResultHandshakeFailed:
        return "握手失败";
    case kResultInternalError:
        return "内部错误";
    case kResultWrongReply:
        return "应答错误";
    case kResultTimeout:
        return "应答超时(请检查通讯线路)";
    case kResultDefinitionConflict:
        return "4600系统定义冲突";
    case kResultChangesUnsent:
        return "下载没能进行";
    case kResultDownloadUnchecked:
        return "下载没有核对";
    case kResultPortUnusable:
        return "此串口不可用";
    default:
        return "不支持此操作";
    }
}

} // namespace qelcom
