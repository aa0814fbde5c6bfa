#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "consent_store.h"

namespace scopa::services {

// The declared consents in an SQLite file of their own (ads.sqlite) beside
// the other databases: one row per installation, the last declaration
// standing. Write-ahead log, full sync at every commit.
class SqliteConsentStore final : public ConsentStore {
public:
    // Throws StoreError when the file cannot be made or opened.
    explicit SqliteConsentStore(const std::filesystem::path& file);
    ~SqliteConsentStore() override;

    void declare(const std::string& installId, const DeclaredConsent& consent) override;
    std::optional<DeclaredConsent> consentOf(const std::string& installId) override;

    static constexpr const char* kFileName = "ads.sqlite";

private:
    struct Statements;
    std::mutex mutex_;
    std::unique_ptr<Statements> sql_;
};

}  // namespace scopa::services
