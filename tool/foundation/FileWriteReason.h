// Why a file could not be written, in the user's words: the system's error number of the failed call
// turned into a Chinese reason ("磁盘已满", ...), for the messages of the exports.
#pragma once

#include <QString>

namespace FileWriteReason
{

// The reason for the system error number `error` (errno right after the failed call).
QString Text(int error);

} // namespace FileWriteReason
