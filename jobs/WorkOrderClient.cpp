#include "WorkOrderClient.h"

#include "Pump.h"
#include "WorkOrderLogic.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {
int g_busy = 0;
}

TRestClient::TRestClient() : nam_(new QNetworkAccessManager) {}

namespace {
// Released network managers whose thread has not ended yet.
std::atomic<int> g_releasing{0};

// Frees a network manager on a thread of its own.
void ReleaseOffThread(QNetworkAccessManager *nam)
{
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("work-order release"));
    ++g_releasing;
    nam->moveToThread(thread);
    // The manager is freed on that thread, which then ends; the thread
    // object goes once it has ended.
    QObject::connect(thread, &QThread::started, nam, [nam, thread] {
        delete nam;
        thread->quit();
    });
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        --g_releasing;
        thread->deleteLater();
    });
    thread->start();
}
} // namespace

int TRestClient::Releasing()
{
    return g_releasing.load();
}

TRestClient::~TRestClient()
{
    delete nam_;
}

bool TRestClient::AnyBusy()
{
    return g_busy > 0;
}

namespace {

// One request on the wire, a redirect answered as it came; waits at most
// waitMs. The answer, or why there is none in failure.
struct THop {
    bool done = false;
    bool abandoned = false; // the reply was aborted before it ended
    int status = 0;
    QString reason;
    QByteArray body;
    QUrl location; // a redirect's target, resolved against the request's address
};

THop Send(QNetworkAccessManager *nam, const QUrl &url, const TRestRequest &request, const QByteArray &method,
          const QByteArray &body, int waitMs, QString &failure)
{
    THop hop;
    QNetworkRequest r(url);
    r.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    r.setRawHeader("Accept-Charset", "UTF-8, *;q=0.8");
    r.setRawHeader("Accept-Encoding", "identity");
    r.setRawHeader("Authorization", request.token.toUtf8());
    // Redirects are looked at here, each before anything is sent there.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = nullptr;
    if (method == "PUT") {
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = nam->put(r, body);
    } else {
        reply = nam->get(r);
    }
    QPointer<QNetworkReply> guard(reply);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&, reply](qint64 received, qint64 total) {
        if (failure.isEmpty() && (received > TRestClient::MaxAnswerBytes || total > TRestClient::MaxAnswerBytes)) {
            failure = QStringLiteral("The work-order service sent an answer of more than %1 MB, which is not read.")
                          .arg(TRestClient::MaxAnswerBytes / (1024 * 1024));
            reply->abort();
        }
    });
    hop.done = plat::WaitUntil([&] { return !guard || guard->isFinished(); }, std::max(0, waitMs));
    if (!guard) {
        if (failure.isEmpty())
            failure = QStringLiteral("The work-order request was lost.");
        return hop;
    }
    if (!hop.done)
        reply->abort();
    // Given up here, or by the size limit.
    hop.abandoned = reply->error() == QNetworkReply::OperationCanceledError;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failure.isEmpty() && hop.done && status.isValid() && status.toInt() > 0 &&
        (reply->error() == QNetworkReply::NoError || reply->error() >= QNetworkReply::ContentAccessDenied)) {
        hop.status = status.toInt();
        hop.reason = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        hop.body = reply->readAll();
        const QByteArray location = reply->rawHeader("Location");
        if (!location.isEmpty())
            hop.location = url.resolved(QUrl::fromEncoded(location));
    } else if (failure.isEmpty() && hop.done) {
        failure = QStringLiteral("The work-order service could not be reached: %1").arg(reply->errorString());
    }
    reply->deleteLater();
    return hop;
}

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An address as a message names it: without user, password and query.
QString Shown(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

TRestReply TRestClient::Execute(const TRestRequest &request)
{
    TRestReply out;
    if (busy_)
        return out; // one request at a time: the running one is waited on
    const QUrl url = QUrl::fromEncoded(request.url.toUtf8(), QUrl::StrictMode);
    out.sent = true;
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty()) {
        out.error = QStringLiteral("The work-order service address is not valid: \"%1\"").arg(request.url);
        return out;
    }
    busy_ = true;
    ++g_busy;

    // One wait for the whole request, redirects included.
    const uint32_t start = plat::TickCount();
    QList<QUrl> visited{url.adjusted(QUrl::NormalizePathSegments)};
    QUrl current = url;
    QByteArray method = request.method;
    QByteArray body = request.body;
    QString failure;
    bool abandoned = false;
    for (;;) {
        const int left = TimeoutMs - static_cast<int>(plat::TickCount() - start);
        const THop hop = Send(nam_, current, request, method, body, left, failure);
        abandoned = abandoned || hop.abandoned;
        if (!failure.isEmpty()) {
            out.error = failure;
            break;
        }
        if (!hop.done) {
            out.timedOut = true;
            out.error = QStringLiteral("The work-order service did not answer within %1 s.").arg(TimeoutMs / 1000);
            break;
        }
        if (IsRedirect(hop.status) && hop.location.isValid() && !hop.location.isEmpty()) {
            const QUrl &to = hop.location;
            // Only to the same service: the token and the body go nowhere else.
            if (!RedirectAllowed(current.toString(), to.toString())) {
                out.error = QStringLiteral("The work-order service redirected to another address (%1), which is "
                                           "not followed.")
                                .arg(Shown(to));
                break;
            }
            if (visited.contains(to.adjusted(QUrl::NormalizePathSegments))) {
                out.error = QStringLiteral("The work-order service redirected in a loop (back to %1).").arg(Shown(to));
                break;
            }
            if (visited.size() > MaxRedirects) {
                out.error = QStringLiteral("The work-order service redirected more than %1 times.").arg(MaxRedirects);
                break;
            }
            visited.append(to.adjusted(QUrl::NormalizePathSegments));
            current = to;
            if (hop.status == 303) { // see other: fetched, nothing sent again
                method = "GET";
                body.clear();
            }
            continue;
        }
        out.status = hop.status;
        out.reason = hop.reason;
        out.body = hop.body;
        break;
    }
    // An aborted reply may leave its connection reading on: a header line
    // that never ends keeps the manager's thread busy, and every later
    // request would wait behind it. The next request goes out on a fresh
    // manager, and the old one is released now, with its connection, on a
    // thread of its own: freeing it waits for its reading thread (up to
    // 5 s), which the window must not.
    if (abandoned) {
        ReleaseOffThread(nam_);
        nam_ = new QNetworkAccessManager;
    }
    --g_busy;
    busy_ = false;
    return out;
}
