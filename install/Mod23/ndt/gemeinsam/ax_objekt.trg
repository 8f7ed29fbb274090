<?xml version="1.0" encoding="UTF-8"?>
<NDT>
<TRIGGER name="ax_objekt">
  <CREATETABLE name="ax_objekt">
    <COL name="beginnt" type="varchar"/>
  </CREATETABLE>
  <nas:lebenszeitintervall><nas:AA_Lebenszeitintervall><nas:beginnt>
    <WRITE col="beginnt"/>
  </nas:beginnt></nas:AA_Lebenszeitintervall></nas:lebenszeitintervall>
</TRIGGER>
</NDT>
