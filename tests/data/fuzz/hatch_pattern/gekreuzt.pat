*Gekreuzt, Horizontal und vertikal gekreuzte Linien
0, 0,0, 0,1
90, 0,0, 0,1
