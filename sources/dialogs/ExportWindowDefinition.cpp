#include "sources/dialogs/ExportWindow.h"

namespace TintoraBeta2 {

// Every widget sits at a fixed position in a layout; the signals are connected
// in code.
std::string exportWindow = R"xml(
	<?xml version="1.0" encoding="UTF-8"?>
	<interface>
	  <requires lib="gtk+" version="3.0"/>
	  <object class="GtkWindow" id="exportWindow">
	    <property name="visible">True</property>
	    <property name="can_focus">False</property>
	    <property name="title" translatable="yes">Export Voduveru</property>
	    <property name="resizable">False</property>
	    <property name="modal">True</property>
	    <property name="window_position">center</property>
	    <property name="default_width">640</property>
	    <property name="default_height">320</property>
	    <property name="width_request">640</property>
	    <property name="height_request">320</property>
	    <property name="type_hint">dialog</property>
	    <child>
	      <object class="GtkLayout">
	        <property name="visible">True</property>
	        <property name="can_focus">False</property>
	        <child>
	          <object class="GtkTextView" id="nameField">
	            <property name="width_request">534</property>
	            <property name="height_request">28</property>
	            <property name="visible">True</property>
	            <property name="can_focus">True</property>
	            <property name="has_focus">True</property>
	          </object>
	          <packing>
	            <property name="x">112</property>
	            <property name="y">60</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkButton" id="btnOK">
	            <property name="width_request">100</property>
	            <property name="height_request">34</property>
	            <property name="visible">True</property>
	            <property name="label" translatable="yes">OK</property>
	            <property name="can_focus">True</property>
	            <property name="can_default">True</property>
	            <property name="has_default">True</property>
	            <property name="receives_default">True</property>
	          </object>
	          <packing>
	            <property name="x">382</property>
	            <property name="y">266</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkButton" id="btnCancel">
	            <property name="width_request">104</property>
	            <property name="height_request">34</property>
	            <property name="visible">True</property>
	            <property name="label" translatable="yes">Cancel</property>
	            <property name="can_focus">True</property>
	            <property name="receives_default">True</property>
	          </object>
	          <packing>
	            <property name="x">200</property>
	            <property name="y">266</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkTextView" id="noteField">
	            <property name="width_request">534</property>
	            <property name="height_request">28</property>
	            <property name="visible">True</property>
	            <property name="can_focus">True</property>
	          </object>
	          <packing>
	            <property name="x">112</property>
	            <property name="y">110</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkTextView" id="categoriesField">
	            <property name="width_request">534</property>
	            <property name="height_request">28</property>
	            <property name="visible">True</property>
	            <property name="can_focus">True</property>
	            <property name="overwrite">True</property>
	          </object>
	          <packing>
	            <property name="x">112</property>
	            <property name="y">160</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkTextView" id="tagsField">
	            <property name="width_request">534</property>
	            <property name="height_request">28</property>
	            <property name="visible">True</property>
	            <property name="can_focus">True</property>
	            <property name="overwrite">True</property>
	          </object>
	          <packing>
	            <property name="x">112</property>
	            <property name="y">210</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkLabel" id="descLabel">
	            <property name="width_request">360</property>
	            <property name="height_request">28</property>
	            <property name="visible">True</property>
	            <property name="name">desctiption</property>
	            <property name="label" translatable="yes">Please enter the description of exported Show Look</property>
	            <property name="can_focus">False</property>
	            <attributes>
	              <attribute name="scale" value="1.1"/>
	            </attributes>
	          </object>
	          <packing>
	            <property name="x">20</property>
	            <property name="y">20</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkLabel" id="nameLbl">
	            <property name="width_request">40</property>
	            <property name="height_request">20</property>
	            <property name="visible">True</property>
	            <property name="name">nameLabel</property>
	            <property name="label" translatable="yes">Name:</property>
	            <property name="can_focus">False</property>
	            <attributes>
	              <attribute name="scale" value="1.1"/>
	            </attributes>
	          </object>
	          <packing>
	            <property name="x">20</property>
	            <property name="y">60</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkLabel" id="noteLbl">
	            <property name="width_request">40</property>
	            <property name="height_request">20</property>
	            <property name="visible">True</property>
	            <property name="name">noteLabel</property>
	            <property name="label" translatable="yes">Note:</property>
	            <property name="can_focus">False</property>
	            <attributes>
	              <attribute name="scale" value="1.1"/>
	            </attributes>
	          </object>
	          <packing>
	            <property name="x">20</property>
	            <property name="y">110</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkLabel" id="ctgLbl">
	            <property name="width_request">40</property>
	            <property name="height_request">20</property>
	            <property name="visible">True</property>
	            <property name="name">noteLabel</property>
	            <property name="label" translatable="yes">Categories:</property>
	            <property name="can_focus">False</property>
	            <attributes>
	              <attribute name="scale" value="1.1"/>
	            </attributes>
	          </object>
	          <packing>
	            <property name="x">20</property>
	            <property name="y">160</property>
	          </packing>
	        </child>
	        <child>
	          <object class="GtkLabel" id="tagLbl">
	            <property name="width_request">40</property>
	            <property name="height_request">20</property>
	            <property name="visible">True</property>
	            <property name="name">noteLabel</property>
	            <property name="label" translatable="yes">Tags:</property>
	            <property name="can_focus">False</property>
	            <attributes>
	              <attribute name="scale" value="1.1"/>
	            </attributes>
	          </object>
	          <packing>
	            <property name="x">20</property>
	            <property name="y">210</property>
	          </packing>
	        </child>
	      </object>
	    </child>
	  </object>
	</interface>
)xml";

} // namespace TintoraBeta2
