// main_menu.h: the main menu, which owns the navigation between screens
#pragma once

void main_menu();
// The row the menu's pointer is on, from 1 (the runner walks to a row by its label).
int menu_pointer_row();
