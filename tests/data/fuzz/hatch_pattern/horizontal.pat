*Horizontal, Horizontale Linien
0, 0,0, 0,1
