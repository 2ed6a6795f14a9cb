// The router's display commands: each appends its lines to the router console for the
// current router and sets the session's display marker.
#pragma once

namespace parlek {

class Lab;

}  // namespace parlek
