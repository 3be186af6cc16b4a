#include "shell/services/secure_store.hpp"

#include <qt6keychain/keychain.h>

namespace corvanel {
namespace {

// Callers are promised an answer only after their call has returned, whatever the back end does when
// it fails early, so every answer goes through the event loop.
template <typename F>
void answerLater(QObject* context, F answer) {
    QMetaObject::invokeMethod(context, std::move(answer), Qt::QueuedConnection);
}

CredentialAnswer answerOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError: return CredentialAnswer::Done;
    case QKeychain::EntryNotFound: return CredentialAnswer::Missing;
    default: return CredentialAnswer::Refused;
    }
}

class QtKeychainBackend final : public QObject, public CredentialBackend {
public:
    explicit QtKeychainBackend(QString service) : service_(std::move(service)) {}

    void read(const std::string& key, ReadDone done) override {
        auto* job = newJob<QKeychain::ReadPasswordJob>(key);
        connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)]() mutable {
            const CredentialAnswer answer = answerOf(*job);
            std::string value = answer == CredentialAnswer::Done ? job->textData().toStdString() : std::string();
            answerLater(this, [done = std::move(done), answer, value = std::move(value)] { done(answer, value); });
        });
        job->start();
    }

    void write(const std::string& key, const std::string& value, WriteDone done) override {
        auto* job = newJob<QKeychain::WritePasswordJob>(key);
        job->setTextData(QString::fromStdString(value));
        connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)]() mutable {
            const CredentialAnswer answer = answerOf(*job) == CredentialAnswer::Done ? CredentialAnswer::Done
                                                                                    : CredentialAnswer::Refused;
            answerLater(this, [done = std::move(done), answer] { done(answer); });
        });
        job->start();
    }

private:
    // Jobs are not parented to the back end: QtKeychain's back ends may still call into a running
    // job, so a job always lives until it finishes and then deletes itself. The back end only decides
    // whether the callback still runs (the connection's context is the back end).
    template <typename JobT>
    JobT* newJob(const std::string& key) {
        auto* job = new JobT(service_);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);  // never keep a value in the clear
        job->setKey(QString::fromStdString(key));
        return job;
    }

    QString service_;
};

} // namespace

std::unique_ptr<CredentialBackend> qtKeychainBackend(const QString& service) {
    return std::make_unique<QtKeychainBackend>(service);
}

KeychainStore::KeychainStore(QString service, QObject* parent)
    : KeychainStore(qtKeychainBackend(service), parent) {}

KeychainStore::KeychainStore(std::unique_ptr<CredentialBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

KeychainStore::~KeychainStore() = default;

void KeychainStore::read(const std::string& key, ReadDone done) {
    enqueue(Request{key, std::nullopt, std::move(done), {}});
}

void KeychainStore::write(const std::string& key, const std::string& value, WriteDone done) {
    enqueue(Request{key, value, {}, std::move(done)});
}

void KeychainStore::enqueue(Request request) {
    if (refused_) return fail(std::move(request));
    waiting_.push_back(std::move(request));
    if (!busy_) next();
}

void KeychainStore::fail(Request request) {
    answerLater(this, [request = std::move(request)] {
        if (request.value) request.write(false);
        else request.read(std::nullopt);
    });
}

// A request still waiting while another one has a prompt open waits for its answer: two prompts at
// once would be two refusals to give.
void KeychainStore::next() {
    if (waiting_.empty()) return;
    busy_ = true;
    auto request = std::make_shared<Request>(std::move(waiting_.front()));
    waiting_.pop_front();
    // The back end answers through the event loop, so this is never re-entered from inside a call.
    const auto settle = [this](CredentialAnswer answer) {
        busy_ = false;
        if (answer == CredentialAnswer::Refused && !refused_) {
            refused_ = true;
            while (!waiting_.empty()) {
                fail(std::move(waiting_.front()));
                waiting_.pop_front();
            }
        }
        next();
    };
    if (request->value) {
        backend_->write(request->key, *request->value, [request, settle](CredentialAnswer answer) {
            request->write(answer == CredentialAnswer::Done);
            settle(answer);
        });
    } else {
        backend_->read(request->key, [request, settle](CredentialAnswer answer, std::string value) {
            request->read(answer == CredentialAnswer::Done ? std::optional<std::string>(std::move(value))
                                                           : std::nullopt);
            settle(answer);
        });
    }
}

} // namespace corvanel
