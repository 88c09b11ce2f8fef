#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

// mpv started idle and paused, with no window of its own (--vo=null), driven
// through its JSON socket (--input-ipc-server): a desktop player doing what
// the bench's own player is timed on, side by side, with its start and its
// exit left out of the figures.
class MpvSession {
public:
    // Whether mpv is installed (apt-get install mpv).
    static bool available();

    MpvSession();
    ~MpvSession();
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    // Whether mpv started and its socket answers.
    bool isConnected() const { return socket_ >= 0; }

    // Loads the file paused; milliseconds until its first frame is shown, or
    // a negative number where it is not within the time allowed.
    double millisecondsToLoad(const QString& path);
    // An exact seek (hr-seek, passing over the pictures nothing refers to) to
    // the presentation time given in seconds; milliseconds until the frame
    // there is shown, or a negative number.
    double millisecondsToSeekExactly(double seconds);
    // The presentation time of the frame on show, in seconds.
    double shownTime();
    // Stops showing the file, so that mpv reads nothing more of it while
    // the other sides take their turns; whether it did.
    bool unload();

private:
    void send(const QJsonObject& command);
    bool waitForEvent(const QString& event, std::chrono::steady_clock::time_point until);
    QJsonObject waitForReply(int requestId, std::chrono::steady_clock::time_point until);
    bool readLine(QByteArray* line, std::chrono::steady_clock::time_point until);

    QTemporaryDir folder_;
    QProcess mpv_;
    int socket_ = -1;
    QByteArray received_;
    int lastRequest_ = 0;
};
