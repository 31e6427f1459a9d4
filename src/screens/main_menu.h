// main_menu.h: the main menu, which owns the navigation between screens
#pragma once

void main_menu();
