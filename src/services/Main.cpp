/*
 * Starts the services once per engine context, then hands over to the game scene. Awake does the
 * one-time start, Start requests the scene, and Update keeps the icon turning while this component
 * is still updated.
 */
#include "services/Main.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "services/GameAdsManager.h"
#include "services/GameIAPManager.h"
#include "services/PublisherServices.h"

namespace {
struct BootProgress {
    bool servicesStarted = false;
};
}  // namespace

bool Main::StartServicesOnce() {
    BootProgress& progress = engine::Context::Current().Service<BootProgress>();
    if (progress.servicesStarted) return false;
    // Set before the calls below, so a second entry returns false even if one of them has not
    // finished.
    progress.servicesStarted = true;
    GameIAPManager::Instance().Init();
    PublisherServices::Instance().SetUp();
    GameAdsManager::Instance().Init();
    // The banner stays for the whole run: the game never hides it.
    GameAdsManager::Instance().ShowBAD();
    PublisherServices::Instance().InitGeneralAnalytics();
    return true;
}

void Main::Awake() {
    if (!StartServicesOnce()) engine::Log::Info("Main: services already started in this run");
}

void Main::Start() { EnterGame(); }

void Main::Update() { RotateLoading(); }

void Main::EnterGame() { engine::Context::Current().scenes().LoadScene(std::string(GameSceneName)); }

void Main::RotateLoading() {
    // Scaled by frame time, so speed does not depend on frame rate: a frame of 0.1 s adds -18
    // degrees. The angle advances even when no icon is set.
    LoadingRotationZ += LoadingSpeed * engine::Context::Current().time().deltaTime;
    if (Loading) {
        Loading->transform().localRotation =
            glm::angleAxis(glm::radians(LoadingRotationZ), glm::vec3(0.0f, 0.0f, 1.0f));
    }
}
