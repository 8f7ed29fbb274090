<?xml version="1.0" encoding="UTF-8"?>
<NDT>
<TRIGGER name="ax_position">
  <CREATETABLE name="ax_position">
    <COL name="geom" type="blob"/>
    <COL name="crs" type="varchar"/>
  </CREATETABLE>
  <nas:position>
    <WKB col="geom" crs_col="crs"/>
  </nas:position>
</TRIGGER>
</NDT>
