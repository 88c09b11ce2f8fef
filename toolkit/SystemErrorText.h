#pragma once

#include <QString>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace toolkit {

// The system's reason for a failed file operation, in the interface's
// Russian whatever the user's locale: the reasons a student can meet with
// files and folders by name, and any other as the system words it.
inline QString systemErrorText(int error)
{
    static constexpr std::array<std::pair<int, const char*>, 26> kReasons{{
        {ENOENT, "Нет такого файла или каталога"},
        {EACCES, "Доступ запрещён"},
        {EPERM, "Операция не позволена"},
        {EISDIR, "Это каталог"},
        {ENOTDIR, "Это не каталог"},
        {ENOSPC, "Нет свободного места на устройстве"},
        {EDQUOT, "Превышена дисковая квота"},
        {EROFS, "Файловая система доступна только для чтения"},
        {EIO, "Ошибка ввода-вывода"},
        {ENAMETOOLONG, "Слишком длинное имя файла"},
        {ELOOP, "Слишком много уровней символических ссылок"},
        {EMFILE, "Слишком много открытых файлов"},
        {ENFILE, "Слишком много открытых файлов в системе"},
        {ENOMEM, "Недостаточно памяти"},
        {EFBIG, "Файл слишком велик"},
        {ENXIO, "Нет такого устройства или адреса"},
        {ENODEV, "Нет такого устройства"},
        {EBUSY, "Устройство или ресурс заняты"},
        {EAGAIN, "Ресурс временно недоступен"},
        {EINVAL, "Недопустимый аргумент"},
        {EXDEV, "Недопустимая ссылка между устройствами"},
        {EEXIST, "Файл существует"},
        {ETXTBSY, "Текстовый файл занят"},
        {EMLINK, "Слишком много ссылок"},
        {ESTALE, "Устаревший дескриптор файла"},
        {EOPNOTSUPP, "Операция не поддерживается"},
    }};
    for (const auto& [code, reason] : kReasons)
        if (code == error)
            return QString::fromUtf8(reason);
    return QStringLiteral("Системная ошибка %1: %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace toolkit
