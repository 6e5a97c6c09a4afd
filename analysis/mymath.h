// mymath: numeric, geometry, colour and text helpers.
#pragma once
