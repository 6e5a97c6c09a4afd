#include "WorkOrderClient.h"

#include "Pump.h"
#include "WorkOrderLogic.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {
int g_busy = 0;
}

TRestClient::TRestClient() : nam_(new QNetworkAccessManager) {}

TRestClient::~TRestClient()
{
    delete nam_;
}

bool TRestClient::AnyBusy()
{
    return g_busy > 0;
}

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

    QNetworkRequest r(url);
    r.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    r.setRawHeader("Accept-Charset", "UTF-8, *;q=0.8");
    r.setRawHeader("Accept-Encoding", "identity");
    r.setRawHeader("Authorization", request.token.toUtf8());
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    r.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = nullptr;
    if (request.method == "PUT") {
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = nam_->put(r, request.body);
    } else {
        reply = nam_->get(r);
    }
    QPointer<QNetworkReply> guard(reply);
    QString failure;
    QUrl current = url;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, reply](const QUrl &to) {
        const QUrl target = current.resolved(to);
        if (RedirectAllowed(current.toString(), target.toString())) {
            current = target;
            emit reply->redirectAllowed();
        } else {
            failure = QStringLiteral("The work-order service redirected to another address (%1), which is not followed.")
                          .arg(target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&, reply](qint64 received, qint64 total) {
        if (failure.isEmpty() && (received > MaxAnswerBytes || total > MaxAnswerBytes)) {
            failure = QStringLiteral("The work-order service sent an answer of more than %1 MB, which is not read.")
                          .arg(MaxAnswerBytes / (1024 * 1024));
            reply->abort();
        }
    });

    const bool done = plat::WaitUntil([&] { return !guard || guard->isFinished(); }, TimeoutMs);
    if (!done && guard)
        reply->abort();
    if (guard) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!failure.isEmpty())
            out.error = failure;
        else if (!done)
            out.error = QStringLiteral("The work-order service did not answer within %1 s.").arg(TimeoutMs / 1000);
        else if (status.isValid() && status.toInt() > 0 &&
                 (reply->error() == QNetworkReply::NoError || reply->error() >= QNetworkReply::ContentAccessDenied)) {
            out.status = status.toInt();
            out.reason = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
            out.body = reply->readAll();
        } else {
            out.error = QStringLiteral("The work-order service could not be reached: %1").arg(reply->errorString());
        }
        reply->deleteLater();
    } else {
        out.error = QStringLiteral("The work-order request was lost.");
    }
    --g_busy;
    busy_ = false;
    return out;
}
