*Diagonal negativ geneigt, Diagonal negativ geneigte Linien
135, 0,0, 0,1
