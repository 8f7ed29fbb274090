*Vertikal, Vertikale Linien
90, 0,0, 0,1
