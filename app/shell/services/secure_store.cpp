#include "shell/services/secure_store.hpp"

#include <qt6keychain/keychain.h>

namespace corvanel {
namespace {

// Jobs are not parented to the store: QtKeychain's back ends may still call into a running job, so
// a job always lives until it finishes and then deletes itself. The store only decides whether the
// callback still runs (the connection's context is the store).
template <typename JobT>
JobT* newJob(const QString& service, const std::string& key) {
    auto* job = new JobT(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never keep a value in the clear
    job->setKey(QString::fromStdString(key));
    return job;
}

// Callers are promised an answer only after their call has returned, whatever the back end does when
// it fails early, so every answer goes through the event loop.
template <typename F>
void answerLater(QObject* context, F answer) {
    QMetaObject::invokeMethod(context, std::move(answer), Qt::QueuedConnection);
}

} // namespace

KeychainStore::KeychainStore(QString service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void KeychainStore::read(const std::string& key, ReadDone done) {
    auto* job = newJob<QKeychain::ReadPasswordJob>(service_, key);
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)]() mutable {
        std::optional<std::string> value;
        if (job->error() == QKeychain::NoError) value = job->textData().toStdString();
        answerLater(this, [done = std::move(done), value = std::move(value)] { done(value); });
    });
    job->start();
}

void KeychainStore::write(const std::string& key, const std::string& value, WriteDone done) {
    auto* job = newJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(QString::fromStdString(value));
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)]() mutable {
        answerLater(this, [done = std::move(done), ok = job->error() == QKeychain::NoError] { done(ok); });
    });
    job->start();
}

} // namespace corvanel
