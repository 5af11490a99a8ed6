/*
 * Subscribes in Awake to the remote configuration event and starts one scene load when it arrives,
 * unless the component was destroyed first.
 */
#include "services/WaitForRemoteConfigReady.h"

#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/PublisherServices.h"

void WaitForRemoteConfigReady::Awake() {
    alive_ = std::make_shared<bool>(true);
    engine::Log::Info("WaitForRemoteConfigReady: waiting for remote configuration");
    // The lambda holds its own share of the flag, so the check stays valid after the component is
    // gone; `this` is used only once it passes.
    PublisherServices::Instance().SubscribeRemoteConfigReady([this, alive = alive_] {
        if (*alive) LoadMainGameScene();
    });
}

void WaitForRemoteConfigReady::OnDestroy() {
    if (alive_) *alive_ = false;
}

void WaitForRemoteConfigReady::LoadMainGameScene() {
    // A provider that raised the event twice must not restart the load.
    if (loading_) return;
    loading_ = true;
    engine::Log::Info("WaitForRemoteConfigReady: remote configuration ready");
    engine::Context::Current().scenes().LoadSceneAsync(std::string(MainSceneName));
}
