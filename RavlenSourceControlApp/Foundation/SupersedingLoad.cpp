/*
 * Each start() stops the token handed out before; destruction stops the last one too.
 */
#include "RavlenSourceControlApp/Foundation/SupersedingLoad.h"

namespace rsc {

SupersedingLoad::~SupersedingLoad()
{
    stop();
}

std::stop_token SupersedingLoad::start()
{
    stop();
    m_source = std::stop_source();
    return m_source.get_token();
}

void SupersedingLoad::stop()
{
    m_source.request_stop();
}

} // namespace rsc
