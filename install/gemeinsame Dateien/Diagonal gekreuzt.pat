*Diagonal gekreuzt, Diagonal gekreuzte Linien
45, 0,0, 0,1
135, 0,0, 0,1
