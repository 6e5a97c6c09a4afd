// The one HTTP client of the work-order link: a request with the service's
// headers, waited on the pump's clock for at most 30 s, one at a time.
// A redirect is followed only to the same scheme, host and port (so the
// token and a PUT's body reach no other service), at most MaxRedirects times;
// one back to an address already asked is a loop. The token goes into the
// Authorization header and nowhere else.
#pragma once
#include <QByteArray>
#include <QString>

class QNetworkAccessManager;

struct TRestRequest {
    QByteArray method = "GET"; // "GET" or "PUT"
    QString url;               // the whole address, query included
    QString token;             // the Authorization header, sent as typed
    QByteArray body;           // PUT: sent as application/json
};

struct TRestReply {
    bool sent = false;   // false: another request was still running, nothing was sent
    QString error;       // the transport's error (no answer, refused redirect ...); empty when answered
    bool timedOut = false; // sent, and no answer within TimeoutMs: the service may have it all the same
    int status = 0;      // the HTTP status of an answer
    QString reason;      // its reason phrase
    QByteArray body;     // its content
    bool Answered() const { return sent && error.isEmpty(); }
    bool Ok() const { return Answered() && status >= 200 && status < 300; }
};

class TRestClient {
public:
    static constexpr int TimeoutMs = 30000;
    // An answer longer than this is no work-order answer: it is dropped.
    static constexpr qint64 MaxAnswerBytes = 8 * 1024 * 1024;
    static constexpr int MaxRedirects = 5;
    TRestClient();
    ~TRestClient();
    TRestClient(const TRestClient &) = delete;
    TRestClient &operator=(const TRestClient &) = delete;

    TRestReply Execute(const TRestRequest &request);
    bool Busy() const { return busy_; }
    // True while any client waits for an answer (tests let real time pass then).
    static bool AnyBusy();
    // Network managers given up (with a reply that may read on) and being
    // freed on a thread of their own, not yet gone.
    static int Releasing();

private:
    QNetworkAccessManager *nam_;
    bool busy_ = false;
};
