*Diagonal positiv geneigt, Diagonal positiv geneigte Linien
45, 0,0, 0,1
