/*
 * Picks the provider that answers for the current engine context: an installed one wins, otherwise
 * the context's local provider is used.
 */
#include "services/PublisherServices.h"

#include "engine/Context.h"
#include "services/LocalPublisherServices.h"

namespace {
// The installed provider of a context; empty means the local one.
struct InstalledPublisherServices {
    std::unique_ptr<PublisherServices> provider;
};
}  // namespace

PublisherServices& PublisherServices::Instance() {
    engine::Context& context = engine::Context::Current();
    if (context.HasService<InstalledPublisherServices>()) {
        auto& installed = context.Service<InstalledPublisherServices>();
        if (installed.provider) return *installed.provider;
    }
    return context.Service<LocalPublisherServices>();
}

void PublisherServices::Install(std::unique_ptr<PublisherServices> provider) {
    // The previous provider is destroyed here, so references obtained from Instance() before this
    // call must not be kept. Installing null brings the local provider back.
    engine::Context::Current().Service<InstalledPublisherServices>().provider = std::move(provider);
}

const ServicesSettings& PublisherServices::Settings() const {
    static const ServicesSettings defaults;
    return defaults;
}
