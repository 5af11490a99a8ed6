#pragma once
#include <memory>
#include <string_view>

#include "engine/Component.h"

// The first boot step: waits for the remote-configuration service's ready event, then loads the
// loading scene. The game adds no time-out of its own: the service raises the event also when it
// gives up waiting for remote values.
class WaitForRemoteConfigReady : public engine::Component {
public:
    static constexpr std::string_view MainSceneName = "QX_RemoteConfig_DemoMainScene";

    // Starts the asynchronous load of the loading scene.
    void LoadMainGameScene();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Shared with the subscription: the service cannot be unsubscribed from, so an event that comes
    // after this component is gone must find out and do nothing.
    std::shared_ptr<bool> alive_;
    bool loading_ = false;
};
