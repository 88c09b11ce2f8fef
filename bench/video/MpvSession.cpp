#include "MpvSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartingTime = std::chrono::seconds(10);
constexpr auto kLongestWait = std::chrono::seconds(60);

QString mpvProgram() { return QStandardPaths::findExecutable(QStringLiteral("mpv")); }

int connectTo(const QString& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    if (path.size() >= static_cast<int>(sizeof(address.sun_path)))
        return -1;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

double millisecondsSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

bool MpvSession::available() { return !mpvProgram().isEmpty(); }

MpvSession::MpvSession()
{
    const QString socketPath = QDir(folder_.path()).filePath(QStringLiteral("mpv.socket"));
    mpv_.setProgram(mpvProgram());
    mpv_.setArguments({QStringLiteral("--no-config"), QStringLiteral("--really-quiet"), QStringLiteral("--idle=yes"),
                       QStringLiteral("--pause"), QStringLiteral("--keep-open=always"), QStringLiteral("--vo=null"),
                       QStringLiteral("--ao=null"), QStringLiteral("--hr-seek=yes"),
                       // Presentation times as the stream carries them, as
                       // the bench reads them from the packets.
                       QStringLiteral("--rebase-start-time=no"),
                       QStringLiteral("--input-ipc-server=") + socketPath});
    mpv_.start();
    if (!mpv_.waitForStarted())
        return;
    // mpv makes its socket once it has started.
    const Clock::time_point until = Clock::now() + kStartingTime;
    while (socket_ < 0 && Clock::now() < until && mpv_.state() == QProcess::Running) {
        socket_ = connectTo(socketPath);
        if (socket_ < 0)
            QThread::msleep(5);
    }
}

MpvSession::~MpvSession()
{
    if (socket_ >= 0) {
        send({{QStringLiteral("command"), QJsonArray{QStringLiteral("quit")}}});
        ::close(socket_);
    }
    if (!mpv_.waitForFinished(5000)) {
        mpv_.kill();
        mpv_.waitForFinished();
    }
}

double MpvSession::millisecondsToLoad(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    send({{QStringLiteral("command"), QJsonArray{QStringLiteral("loadfile"), path}}});
    return waitForEvent(QStringLiteral("playback-restart"), Clock::now() + kLongestWait) ? millisecondsSince(timer) : -1;
}

double MpvSession::millisecondsToSeekExactly(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    send({{QStringLiteral("command"),
           QJsonArray{QStringLiteral("seek"), seconds, QStringLiteral("absolute+exact")}}});
    return waitForEvent(QStringLiteral("playback-restart"), Clock::now() + kLongestWait) ? millisecondsSince(timer) : -1;
}

double MpvSession::shownTime()
{
    const int request = ++lastRequest_;
    send({{QStringLiteral("command"), QJsonArray{QStringLiteral("get_property"), QStringLiteral("time-pos")}},
          {QStringLiteral("request_id"), request}});
    return waitForReply(request, Clock::now() + kLongestWait).value(QStringLiteral("data")).toDouble(-1);
}

bool MpvSession::unload()
{
    send({{QStringLiteral("command"), QJsonArray{QStringLiteral("stop")}}});
    return waitForEvent(QStringLiteral("end-file"), Clock::now() + kLongestWait);
}

void MpvSession::send(const QJsonObject& command)
{
    if (socket_ < 0)
        return;
    const QByteArray line = QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n';
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t written = ::send(socket_, line.constData() + sent, static_cast<std::size_t>(line.size() - sent),
                                       MSG_NOSIGNAL);
        if (written <= 0)
            return;
        sent += written;
    }
}

bool MpvSession::waitForEvent(const QString& event, Clock::time_point until)
{
    QByteArray line;
    while (readLine(&line, until))
        if (QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString() == event)
            return true;
    return false;
}

QJsonObject MpvSession::waitForReply(int requestId, Clock::time_point until)
{
    QByteArray line;
    while (readLine(&line, until)) {
        const QJsonObject reply = QJsonDocument::fromJson(line).object();
        if (reply.value(QStringLiteral("request_id")).toInt(-1) == requestId)
            return reply;
    }
    return {};
}

bool MpvSession::readLine(QByteArray* line, Clock::time_point until)
{
    for (;;) {
        if (const qsizetype end = received_.indexOf('\n'); end >= 0) {
            *line = received_.left(end);
            received_.remove(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd readable{socket_, POLLIN, 0};
        if (socket_ < 0 || left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        received_.append(buffer, got);
    }
}
