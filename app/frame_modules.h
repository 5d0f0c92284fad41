#pragma once
// The two modules as the main window makes and deletes them. Their classes
// are not marked final, and gcc warns on deleting such a class without a
// virtual destructor; these final types say that nothing derives further.

#include "recorder/app_module_bridge.h"
#include "recorder/dvr_interface.h"

class FrameBridge final : public app_module_bridge {
 public:
  using app_module_bridge::app_module_bridge;
};

class FrameDevices final : public dvr_interface {
 public:
  using dvr_interface::dvr_interface;
};
