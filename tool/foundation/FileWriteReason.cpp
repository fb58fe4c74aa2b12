/*
 * Maps an errno value to a fixed phrase, with one phrase for values that come to the same for the
 * user. Any other value yields its number and the system's own description.
 */
#include "FileWriteReason.h"

#include <cerrno>
#include <cstring>

namespace FileWriteReason
{

QString Text(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入这个文件或文件夹的权限");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("这个名称是一个文件夹");
    case EFBIG:
        return QStringLiteral("文件超过了允许的大小");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    default:
        // strerror answers in the locale's encoding, hence fromLocal8Bit.
        return QStringLiteral("写入出错（错误 %1：%2）").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace FileWriteReason
