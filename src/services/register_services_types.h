#pragma once
namespace engine { class Registry; }
namespace game { void register_services_types(engine::Registry& registry); }
