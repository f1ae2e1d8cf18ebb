#include "platform/ui/SystemApplication.h"

#include "platform/ui/qt/QtApplication.h"

std::unique_ptr<platform::ui::Application> MakeSystemApplication(int& argc, char** argv)
{
    return platform::ui::qt::MakeQtApplication(argc, argv);
}
